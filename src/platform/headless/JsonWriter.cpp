#include "platform/headless/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace glimmet {

namespace {

void appendHexEscape(QByteArray &out, char16_t unit)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\u", 2);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(unit >> shift) & 0xF]);
}

void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

bool needsEscape(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

void JsonWriter::appendString(QByteArray &out, QStringView s)
{
    out.reserve(out.size() + s.size() + 2);
    out.append('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        switch (u) {
        case '"': out.append("\\\"", 2); continue;
        case '\\': out.append("\\\\", 2); continue;
        case '\b': out.append("\\b", 2); continue;
        case '\f': out.append("\\f", 2); continue;
        case '\n': out.append("\\n", 2); continue;
        case '\r': out.append("\\r", 2); continue;
        case '\t': out.append("\\t", 2); continue;
        default: break;
        }
        if (needsEscape(u)) {
            appendHexEscape(out, u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, s[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            appendHexEscape(out, u); // lone: no UTF-8 form
        } else {
            appendUtf8(out, u);
        }
    }
    out.append('"');
}

void JsonWriter::appendNumber(QByteArray &out, float f)
{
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
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    out.append(buf, int(res.ptr - buf));
}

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
    out_.append(name.data(), int(name.size()));
    out_.append("\": ", 3);
    afterKey_ = true;
    return *this;
}

void JsonWriter::beginObject()
{
    beforeValue();
    out_.append('{');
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
