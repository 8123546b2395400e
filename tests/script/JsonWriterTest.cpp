// The state line's text form: numbers and string escaping of the ordered
// JSON writer that glimmet-script prints with.
#include "platform/headless/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using glimmet::JsonWriter;

namespace {

// The array starts empty, so the result is exactly what appendNumber added.
QByteArray number(float f)
{
    QByteArray out;
    JsonWriter::appendNumber(out, f);
    return out;
}

QByteArray string(const QString &s)
{
    QByteArray out;
    JsonWriter::appendString(out, s);
    return out;
}

// Reads a written string back the way a script's reader would.
QString readBack(const QByteArray &json)
{
    // The brackets are needed because a QJsonDocument has an array or an object at its top, not a
    // bare string.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
    return doc.array().at(0).toString();
}

} // namespace

// Float precision decides the text. 16777217 needs 25 significant bits and a float has 24, so it
// is stored as 16777216 and printed so; 0.1f prints as 0.1 because no shorter decimal reads back
// as the same float.
TEST(JsonNumbers, WholeValuesHaveNoPointOthersTheShortestExactDecimal)
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"}, // no "-0"
        {240.0f, "240"},
        {-15.0f, "-15"},
        {11835.0f, "11835"},
        {292.5f, "292.5"},
        {97.5f, "97.5"},
        {0.1f, "0.1"}, // not 0.100000001
        {-1234.25f, "-1234.25"},
        {16777217.0f, "16777216"}, // the float it becomes
        {1e10f, "10000000000"},    // no exponent
        {0.000015f, "0.000015"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number(c.value), QByteArray(c.text)) << c.text;
}

// Plain decimals make these texts long, from about 3.4e38 down to the smallest denormal, so they
// are checked by reading them back and not against literals. The comparison is exact: losing one
// needed digit would fail it.
TEST(JsonNumbers, ExtremeFloatsStayPlainDecimalsThatReadBackExactly)
{
    for (float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 3.4e30f}) {
        const QByteArray text = number(f);
        EXPECT_FALSE(text.contains('e') || text.contains('E')) << text.constData();
        EXPECT_EQ(std::strtof(text.constData(), nullptr), f) << text.constData();
    }
}

// JSON has no spelling for infinity or NaN, and a bare inf would make the whole line unreadable.
TEST(JsonNumbers, ValuesJsonCannotHoldBecomeNull)
{
    EXPECT_EQ(number(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(number(-std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(number(std::numeric_limits<float>::quiet_NaN()), "null");
}

// Besides quotes, backslashes and the C0 controls, the range 0x7F to 0x9F and the separators
// U+2028 and U+2029 must be escaped. 0xA0 is the first character past that range and stays raw,
// and so does the slash.
TEST(JsonStrings, EscapesWhatWouldBreakTheLineAndKeepsTheRestAsUtf8)
{
    const struct {
        QString text;
        QByteArray json;
    } cases[] = {
        {QStringLiteral("plain"), "\"plain\""},
        {QStringLiteral("a\"b\\c/d"), "\"a\\\"b\\\\c/d\""},
        {QStringLiteral("\n\r\t\b\f"), "\"\\n\\r\\t\\b\\f\""},
        {QString(QChar(0)) + QChar(1) + QChar(0x1B) + QChar(0x1F), "\"\\u0000\\u0001\\u001b\\u001f\""},
        {QString(QChar(0x7F)) + QChar(0x81) + QChar(0x9F), "\"\\u007f\\u0081\\u009f\""},
        {QString(QChar(0x2028)) + QChar(0x2029), "\"\\u2028\\u2029\""},
        {QString(QChar(0xA0)) + QChar(0xE9) + QChar(0x20AC), "\"\xC2\xA0\xC3\xA9\xE2\x82\xAC\""},
        {QString::fromUcs4(U"\U0001F600"), "\"\xF0\x9F\x98\x80\""},
        {QString(), "\"\""},
    };
    for (const auto &c : cases) {
        const QByteArray json = string(c.text);
        EXPECT_EQ(json, c.json) << qPrintable(c.text);
        // Matching bytes alone could hide a wrong expectation, so the text is also parsed back by
        // Qt.
        EXPECT_EQ(readBack(json), c.text) << json.constData();
    }
}

TEST(JsonStrings, LoneSurrogatesSurviveAsEscapes)
{
    const char16_t high = 0xD83D, low = 0xDE00;
    const struct {
        QString text;
        QByteArray json;
    } cases[] = {
        {QString(QChar(high)), "\"\\ud83d\""},
        {QString(QChar(low)), "\"\\ude00\""},
        {QString(QChar(low)) + QChar(high), "\"\\ude00\\ud83d\""}, // reversed pair
        {QStringLiteral("x") + QChar(high) + QStringLiteral("y"), "\"x\\ud83dy\""},
        {QString(QChar(high)) + QChar(high) + QChar(low), "\"\\ud83d\xF0\x9F\x98\x80\""},
    };
    for (const auto &c : cases) {
        const QByteArray json = string(c.text);
        EXPECT_EQ(json, c.json);
        EXPECT_EQ(readBack(json), c.text) << json.constData();
    }
}

// "zeta" comes before "alpha", so a writer that sorted its keys would fail. The text also fixes
// the spacing: one blank after a colon and after a comma, none inside empty containers.
TEST(JsonWriterShape, KeysKeepTheirWrittenOrderAndContainersNest)
{
    JsonWriter j;
    j.beginObject();
    j.key("zeta").value(1);
    j.key("alpha");
    j.beginArray();
    j.value(true);
    j.beginObject();
    j.endObject();
    j.null();
    j.endArray();
    j.key("empty");
    j.beginArray();
    j.endArray();
    j.key("mid").value(2.5f);
    j.endObject();
    EXPECT_EQ(j.text(), QByteArray(R"({"zeta": 1, "alpha": [true, {}, null], "empty": [], "mid": 2.5})"));
}
