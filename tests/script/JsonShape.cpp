/*
 * Turns JSON text into a tree of kinds and keys, then walks two such trees side by side to find
 * where they part. Parsing is recursive descent over one cursor: a rule moves it past what it
 * accepts and returns false at the first mismatch, which its caller passes straight up. The values
 * themselves are checked and dropped; kinds, keys and nesting are kept. A comparison means
 * something only when both of its trees came from a successful parse.
 */
#include "JsonShape.h"

#include <cstring>

namespace glimmet::test {

namespace {

class ShapeParser {
public:
    // Keeps pointers into the byte array and copies nothing, so the array must outlive the parser.
    // parseShape meets this by using the parser within one expression.
    explicit ShapeParser(const QByteArray &t) : s_(t.constData()), end_(t.constData() + t.size()) {}

    bool parseDocument(JsonShape &out)
    {
        if (!value(out))
            return false;
        // Blanks may follow the value but nothing else may: "{} x" stops at x and fails.
        skipBlanks();
        return s_ == end_;
    }

private:
    void skipBlanks()
    {
        while (s_ < end_ && (*s_ == ' ' || *s_ == '\t' || *s_ == '\n' || *s_ == '\r'))
            ++s_;
    }

    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        // The length is compared first so that the comparison stays inside the text: with "tru"
        // left, 3 is less than 4 and it fails at once.
        if (size_t(end_ - s_) < n || std::strncmp(s_, word, n) != 0)
            return false;
        s_ += n;
        return true;
    }

    // `text` is null when the content is not wanted, as for string values. An escape is not
    // decoded: the backslash is skipped and the character after it kept, so the key a\"b is stored
    // as a"b.
    bool string(std::string *text)
    {
        if (s_ == end_ || *s_ != '"')
            return false;
        for (++s_; s_ < end_; ++s_) {
            if (*s_ == '"') {
                ++s_;
                return true;
            }
            if (static_cast<unsigned char>(*s_) < 0x20)
                return false; // a raw control character is not JSON
            // Steps onto the escaped character, so that an escaped quote does not end the string.
            if (*s_ == '\\' && ++s_ == end_)
                return false;
            if (text)
                text->push_back(*s_);
        }
        return false;
    }

    // Takes the longest run of number characters. An empty run fails, which is also how value()
    // refuses a character that starts no value.
    bool number()
    {
        const char *start = s_;
        while (s_ < end_ && std::strchr("+-0123456789.eE", *s_))
            ++s_;
        return s_ > start;
    }

    // The kind is set before the text is checked, so after a false return `out` may be half
    // filled.
    bool value(JsonShape &out)
    {
        skipBlanks();
        if (s_ == end_)
            return false;
        switch (*s_) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': out.kind = JsonShape::String; return string(nullptr);
        case 't': out.kind = JsonShape::Bool; return literal("true");
        case 'f': out.kind = JsonShape::Bool; return literal("false");
        case 'n': out.kind = JsonShape::Null; return literal("null");
        default: out.kind = JsonShape::Number; return number();
        }
    }

    // The separator between items, or the container's end.
    bool next(char close, bool &done)
    {
        skipBlanks();
        if (s_ < end_ && *s_ == close) {
            ++s_;
            done = true;
            return true;
        }
        if (s_ < end_ && *s_ == ',') {
            ++s_;
            done = false;
            return true;
        }
        return false;
    }

    bool object(JsonShape &out)
    {
        out.kind = JsonShape::Object;
        ++s_;
        skipBlanks();
        if (s_ < end_ && *s_ == '}') {
            ++s_;
            return true;
        }
        // A comma leaves `done` false, so another member must follow: in {"a":1,} the next pass
        // finds } where a key has to start.
        for (bool done = false; !done;) {
            skipBlanks();
            std::string key;
            if (!string(&key))
                return false;
            skipBlanks();
            if (s_ == end_ || *s_++ != ':')
                return false;
            JsonShape member;
            if (!value(member))
                return false;
            out.members.emplace_back(std::move(key), std::move(member));
            if (!next('}', done))
                return false;
        }
        return true;
    }

    bool array(JsonShape &out)
    {
        out.kind = JsonShape::Array;
        ++s_;
        skipBlanks();
        if (s_ < end_ && *s_ == ']') {
            ++s_;
            return true;
        }
        for (bool done = false; !done;) {
            JsonShape item;
            if (!value(item))
                return false;
            out.items.push_back(std::move(item));
            if (!next(']', done))
                return false;
        }
        return true;
    }

    const char *s_;
    const char *end_;
};

const char *kindName(JsonShape::Kind k)
{
    // Indexed by the enum's value, so this order must follow JsonShape::Kind.
    static const char *const names[] = {"null", "bool", "number", "string", "array", "object"};
    return names[k];
}

} // namespace

bool parseShape(const QByteArray &text, JsonShape &out)
{
    // object() and array() append, so what an earlier call left has to go first.
    out = JsonShape();
    return ShapeParser(text).parseDocument(out);
}

QString shapeDifference(const JsonShape &expected, const JsonShape &actual, const QString &path)
{
    const bool nullOrString = expected.kind == JsonShape::Null && actual.kind == JsonShape::String;
    if (expected.kind != actual.kind && !nullOrString)
        return path + QStringLiteral(": %1 instead of %2").arg(kindName(actual.kind), kindName(expected.kind));
    if (expected.kind == JsonShape::Object) {
        const size_t n = std::max(expected.members.size(), actual.members.size());
        for (size_t i = 0; i < n; ++i) {
            const QString want = i < expected.members.size() ? QString::fromStdString(expected.members[i].first)
                                                             : QStringLiteral("(nothing)");
            // Model keys a, b against a alone give "member 1 is (nothing), expected b".
            const QString got = i < actual.members.size() ? QString::fromStdString(actual.members[i].first)
                                                          : QStringLiteral("(nothing)");
            if (want != got)
                return path + QStringLiteral(": member %1 is %2, expected %3").arg(i).arg(got, want);
            const QString d = shapeDifference(expected.members[i].second, actual.members[i].second,
                                              path + QLatin1Char('.') + want);
            if (!d.isEmpty())
                return d;
        }
    }
    // The number of items is not compared: a model with one item accepts none or 160.
    if (expected.kind == JsonShape::Array && !expected.items.empty()) {
        for (size_t i = 0; i < actual.items.size(); ++i) {
            const QString d = shapeDifference(expected.items.front(), actual.items[i],
                                              path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
    }
    return QString();
}

} // namespace glimmet::test
