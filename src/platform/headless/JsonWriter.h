// JsonWriter: writes one JSON value as compact UTF-8 text, keys in the order
// they are written (QJsonObject would sort them).
//
// - Objects and arrays nest; the writer puts the commas and ": " in.
//   Callers pair every begin with its end and give every object member a
//   key before its value; the writer does not check the shape.
// - Strings are QString's UTF-16 code units. `"` and `\` are escaped, and so
//   is every control character (U+0000..U+001F, U+007F..U+009F) and the line
//   and paragraph separators U+2028 U+2029, so a value never breaks its line.
//   A surrogate pair becomes its 4-byte UTF-8 form; a lone surrogate cannot
//   be UTF-8, so it is written as its \uXXXX escape and the code unit
//   survives the round trip.
// - Numbers: integers as decimal text. A float is written in its shortest
//   exact decimal form without an exponent: a whole value without a decimal
//   point (240, -15), otherwise the fewest digits that read back as the same
//   float (292.5, 0.1). -0 is written 0; an infinity or NaN, which JSON
//   cannot hold, is written null.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace glimmet {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key; `name` is plain ASCII.
    JsonWriter &key(std::string_view name);

    void value(const QString &s);
    void value(const char *s) = delete; // say QStringLiteral: no silent bool
    void value(bool b);
    void value(int n) { value(qint64(n)); }
    void value(qint64 n);
    void value(float f);
    void null();

    // The text written so far.
    const QByteArray &text() const { return out_; }

    // The pieces, for callers that build a text of their own.
    static void appendString(QByteArray &out, QStringView s);
    static void appendNumber(QByteArray &out, float f);

private:
    void beforeValue();

    QByteArray out_;
    std::vector<bool> first_; // per open container: no member written yet
    bool afterKey_ = false;
};

} // namespace glimmet
