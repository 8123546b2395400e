/*
 * Builds JSON text by appending to a byte array as the caller walks its data, with no tree in
 * between. Separators come from two pieces of state: a stack with one flag per open object or
 * array, and a flag set between a key and its value. Callers must pair each begin with its end and
 * give a key before each value in an object, since nothing here checks the nesting.
 */
#include "platform/headless/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace glimmet {

namespace {

// Collects the bytes of a string in a small buffer and hands them to the
// output in blocks: a page of text costs one append per block, not per unit.
class ByteSink {
public:
    explicit ByteSink(QByteArray &out) : out_(out) {}
    // The last partial block, closing quote included, reaches the output only here, so nothing
    // else may append to it while a sink is alive.
    ~ByteSink() { flush(); }

    void put(char c)
    {
        if (n_ == sizeof buf_)
            flush();
        buf_[n_++] = c;
    }
    void put(const char *s, int len)
    {
        for (int i = 0; i < len; ++i)
            put(s[i]);
    }
    void hexEscape(char16_t unit)
    {
        static const char digits[] = "0123456789abcdef";
        put("\\u", 2);
        for (int shift = 12; shift >= 0; shift -= 4)
            put(digits[(unit >> shift) & 0xF]);
    }
    // Packs six bits into each trailing byte: U+00E9 becomes C3 A9. Surrogates must not come here;
    // appendString pairs or escapes them first.
    void utf8(char32_t cp)
    {
        if (cp < 0x80) {
            put(char(cp));
        } else if (cp < 0x800) {
            put(char(0xC0 | (cp >> 6)));
            put(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            put(char(0xE0 | (cp >> 12)));
            put(char(0x80 | ((cp >> 6) & 0x3F)));
            put(char(0x80 | (cp & 0x3F)));
        } else {
            put(char(0xF0 | (cp >> 18)));
            put(char(0x80 | ((cp >> 12) & 0x3F)));
            put(char(0x80 | ((cp >> 6) & 0x3F)));
            put(char(0x80 | (cp & 0x3F)));
        }
    }

private:
    void flush()
    {
        out_.append(buf_, n_);
        n_ = 0;
    }
    QByteArray &out_;
    char buf_[4096];
    int n_ = 0;
};

// JSON demands escapes only below 0x20; DEL, the C1 controls and the separators U+2028 and U+2029
// are escaped as well, which keeps the output free of invisible controls and line breaks.
bool needsEscape(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

void JsonWriter::appendString(QByteArray &out, QStringView s)
{
    ByteSink sink(out);
    sink.put('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            sink.put(char(u)); // the common case first
            continue;
        }
        // Each continue moves the outer loop to the next unit; only default falls through to the
        // tests below.
        switch (u) {
        case '"': sink.put("\\\"", 2); continue;
        case '\\': sink.put("\\\\", 2); continue;
        case '\b': sink.put("\\b", 2); continue;
        case '\f': sink.put("\\f", 2); continue;
        case '\n': sink.put("\\n", 2); continue;
        case '\r': sink.put("\\r", 2); continue;
        case '\t': sink.put("\\t", 2); continue;
        default: break;
        }
        if (needsEscape(u)) {
            sink.hexEscape(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            // D83D DE00 joins to U+1F600 and is written as F0 9F 98 80; the extra step of i then
            // passes over the low half.
            sink.utf8(QChar::surrogateToUcs4(u, s[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            sink.hexEscape(u); // lone: no UTF-8 form
        } else {
            sink.utf8(u);
        }
    }
    sink.put('"');
}

void JsonWriter::appendNumber(QByteArray &out, float f)
{
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(f)) {
        out.append("null", 4);
        return;
    }
    if (f == 0) { // also -0
        out.append('0');
        return;
    }
    // Fixed notation, shortest digits that round-trip: the largest float has
    // 39 integer digits, the smallest subnormal 45 decimals after the point.
    char buf[64];
    // Converting as float keeps 0.1f as 0.1; widened to double first, it would print as
    // 0.10000000149011612.
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    out.append(buf, int(res.ptr - buf));
}

// Runs before every key and value. For two members, the first key finds true and clears it, its
// value only consumes afterKey_, and the second key finds false and writes the comma.
void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_.append(", ", 2);
        first_.back() = false;
    }
}

JsonWriter &JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_.append('"');
    // The name is copied unescaped, so it must hold no quote, backslash or control character.
    out_.append(name.data(), int(name.size()));
    out_.append("\": ", 3);
    afterKey_ = true;
    return *this;
}

void JsonWriter::beginObject()
{
    beforeValue();
    out_.append('{');
    // beforeValue has already marked the enclosing level as non-empty, so after the matching end a
    // sibling gets its comma.
    first_.push_back(true);
}

void JsonWriter::endObject()
{
    out_.append('}');
    first_.pop_back();
}

void JsonWriter::beginArray()
{
    beforeValue();
    out_.append('[');
    first_.push_back(true);
}

void JsonWriter::endArray()
{
    out_.append(']');
    first_.pop_back();
}

void JsonWriter::value(const QString &s)
{
    beforeValue();
    appendString(out_, s);
}

void JsonWriter::value(bool b)
{
    beforeValue();
    if (b)
        out_.append("true", 4);
    else
        out_.append("false", 5);
}

void JsonWriter::value(qint64 n)
{
    beforeValue();
    out_.append(QByteArray::number(n));
}

void JsonWriter::value(float f)
{
    beforeValue();
    appendNumber(out_, f);
}

void JsonWriter::null()
{
    beforeValue();
    out_.append("null", 4);
}

} // namespace glimmet
