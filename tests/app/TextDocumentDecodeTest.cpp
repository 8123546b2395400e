// The document's text over a file's bytes, chunk by chunk, against
// TextFile::decode of the same bytes: characters, line ends and invalid
// bytes at chunk edges; the text grown in steps or by a scan; UTF-16.
#include "app/TextDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace glimmet {
namespace {

constexpr qint64 kChunk = TextDocument::kIndexChunk;
using Kind = TextDocument::Step::Kind;

std::shared_ptr<const FileBytes> bytesOf(const QByteArray &b)
{
    return std::make_shared<MemoryBytes>(b);
}

// Letters and spaces without a line end, `n` bytes.
QByteArray filler(qint64 n, char from = 'a')
{
    QByteArray out(qsizetype(n), ' ');
    for (qint64 i = 0; i < n; ++i)
        if (i % 7 != 6)
            out[qsizetype(i)] = char(from + i % 23);
    return out;
}

std::string shown(const QByteArray &b, qint64 at)
{
    return "bytes of size " + std::to_string(b.size()) + " with the case at " + std::to_string(at);
}

void expectSameText(const TextDocument &doc, const DecodedText &want, const std::string &where)
{
    ASSERT_TRUE(doc.indexComplete()) << where;
    EXPECT_EQ(doc.length(), want.text.size()) << where;
    EXPECT_TRUE(doc.toString() == want.text) << where;
    EXPECT_EQ(int(doc.format().encoding), int(want.format.encoding)) << where;
    EXPECT_EQ(doc.format().bom, want.format.bom) << where;
    EXPECT_EQ(int(doc.format().lineEnd), int(want.format.lineEnd)) << where;
}

// Grows `doc` by `step` to the end, checking that each step keeps its
// promise: a grown text starts with the text before it. Gives the number
// of Redecoded steps.
int growInSteps(TextDocument &doc, const std::function<TextDocument::Step()> &step, const std::string &where)
{
    int redecoded = 0;
    QString before = doc.toString();
    for (int guard = 0; !doc.indexComplete() && guard < 1000; ++guard) {
        const TextDocument::Step s = step();
        EXPECT_NE(int(s.kind), int(Kind::None)) << where;
        EXPECT_EQ(s.oldLength, before.size()) << where;
        if (s.kind == Kind::Grown) {
            EXPECT_TRUE(doc.mid(0, before.size()) == before) << where;
        }
        redecoded += s.kind == Kind::Redecoded;
        before = doc.toString();
    }
    return redecoded;
}

// Checks the bytes three ways: indexed whole, grown chunk by chunk, and by
// a scan whose parts are applied in order.
void expectDecodedAsTextFile(const QByteArray &bytes, const std::string &where)
{
    const DecodedText want = TextFile::decode(bytes);
    const bool turns1252 = want.format.encoding == TextFormat::Encoding::Windows1252
                           && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF");

    TextDocument whole(bytesOf(bytes), 0);
    whole.indexAll();
    expectSameText(whole, want, where + " (indexed whole)");

    TextDocument stepped(bytesOf(bytes), 0);
    EXPECT_EQ(growInSteps(stepped, [&] { return stepped.indexMore(1); }, where), turns1252 ? 1 : 0) << where;
    expectSameText(stepped, want, where + " (grown in steps)");

    TextDocument scanned(bytesOf(bytes), kChunk);
    std::unique_ptr<TextDocument::Scan> scan = scanned.startScan();
    const int redecoded = growInSteps(scanned, [&] { return scanned.applyScan(scan->next(kChunk)); }, where);
    EXPECT_LE(redecoded, turns1252 ? 1 : 0) << where;
    expectSameText(scanned, want, where + " (scanned)");
}

TEST(TextDocumentDecoding, CharactersLineEndsAndInvalidBytesAtChunkEdges)
{
    const QByteArray cases[] = {
        "\xC3\xA9",         // two bytes
        "\xE2\x82\xAC",     // three bytes
        "\xF0\x9F\x98\x80", // four bytes: two units
        "\r\n",
        "\r",               // a lone CR
        "\r\r\n",
        "\n\r",
        "\xEF\xBB\xBF",     // a byte-order mark within the text is text
        "\xFF",             // invalid anywhere: all Windows-1252
        "\x80",             // a continuation byte on its own
        "\xE2\x82 ",        // a sequence cut short
        "\xC0\xAF",         // an overlong form
        "\xED\xA0\x80",     // a surrogate
        "\x81\x8D\x8F\x90\x9D", // Windows-1252's undefined bytes
    };
    for (qint64 edge : {kChunk, 2 * kChunk}) {
        for (qint64 d = -4; d <= 4; ++d) {
            for (const QByteArray &c : cases) {
                // The chunk after the edge holds no CR of its own.
                const QByteArray bytes = filler(edge + d) + c + filler(300) + "\nend\n" + filler(kChunk) + "\r\n"
                                         + filler(100);
                expectDecodedAsTextFile(bytes, shown(bytes, edge + d) + " [" + c.toHex().toStdString() + "]");
            }
        }
    }
}

TEST(TextDocumentDecoding, TheFilesEnd)
{
    const struct {
        QByteArray tail;
        qint64 at; // where the tail starts
    } cases[] = {
        {"\xE2\x82", kChunk - 2},         // a sequence cut off by the file's end: invalid
        {"\xF0\x9F\x98", 2 * kChunk - 1}, // ... straddling a chunk edge
        {"\xC3\xA9", kChunk - 1},         // a whole one straddling the last edge
        {"\r", kChunk - 1},               // the first line end a CR at the very end
        {"\r", kChunk},
        {"\r\n", kChunk - 1},             // CR | LF across the last edge
        {"\n", kChunk},                   // a last chunk of one LF
    };
    for (const auto &c : cases) {
        const QByteArray bytes = filler(c.at) + c.tail;
        expectDecodedAsTextFile(bytes, shown(bytes, c.at));
    }
    for (const QByteArray &small : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB"),
                                    QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF\x00"), QByteArray("\r"),
                                    QByteArray("\xEF\xBB\xBF\n\xFF")})
        expectDecodedAsTextFile(small, "small bytes " + small.toHex().toStdString());
}

// A byte-order mark then an invalid byte chunks later: the mark becomes
// text again at the text's start, before the units indexed so far.
TEST(TextDocumentDecoding, MarkBecomesTextWhenTheEncodingTurns)
{
    const QByteArray bytes = "\xEF\xBB\xBF" + filler(3 * kChunk) + "\xFF" + filler(100);
    expectDecodedAsTextFile(bytes, "a mark, an invalid byte later");

    // Typed at the start before the index turns: the typed units stay in
    // front, the mark's characters follow them.
    TextDocument doc(bytesOf(bytes), kChunk);
    doc.replace(0, 0, u"typed");
    EXPECT_EQ(int(doc.indexAll().kind), int(Kind::Redecoded));
    EXPECT_TRUE(doc.toString() == QStringLiteral("typed") + TextFile::decode(bytes).text);
    EXPECT_FALSE(doc.format().bom);
}

QByteArray utf16Bytes(const QString &text, bool littleEndian)
{
    QByteArray out;
    const auto put = [&](char16_t u) {
        out += char(littleEndian ? u & 0xFF : u >> 8);
        out += char(littleEndian ? u >> 8 : u & 0xFF);
    };
    put(0xFEFF);
    for (QChar c : text)
        put(c.unicode());
    return out;
}

TEST(TextDocumentDecoding, Utf16)
{
    // The mark takes one unit: unit i of the text stands at byte 2 + 2i, so
    // unit kChunk / 2 - 2 is the first chunk's last.
    const qint64 last = kChunk / 2 - 2;
    const struct {
        const char16_t *text;
        qint64 at;
    } cases[] = {
        {u"\U0001F600", last},   // a pair split by the chunk edge, taken as it stands
        {u"\r\n", last},         // CR | LF across the edge
        {u"\r", last},
        {u"\r\r\n", last - 1},
        {u"\xFFFE\xD800", 5},    // units no decoder would give are kept
    };
    for (bool le : {true, false}) {
        for (const auto &c : cases) {
            const QString text = QString::fromLatin1(filler(c.at)) + QString::fromUtf16(c.text)
                                 + QString::fromLatin1(filler(kChunk));
            const QByteArray bytes = utf16Bytes(text, le);
            expectDecodedAsTextFile(bytes, shown(bytes, c.at) + (le ? " LE" : " BE"));
        }
        // An odd size is no UTF-16.
        expectDecodedAsTextFile(utf16Bytes(QStringLiteral("abc"), le) + 'x', le ? "odd LE" : "odd BE");
    }
}

// Spans end where the chunks end, but never inside a surrogate pair.
TEST(TextDocumentDecoding, SpansKeepPairsWhole)
{
    const QString text = QString::fromLatin1(filler(kChunk / 2 - 2)) + QStringLiteral("\U0001F600") + QString::fromLatin1(filler(kChunk));
    TextDocument doc(bytesOf(utf16Bytes(text, true)), 0);
    doc.indexAll();
    QString joined;
    doc.read(0, doc.length(), [&](QStringView span) {
        EXPECT_FALSE(span.back().isHighSurrogate());
        joined += span;
        return true;
    });
    EXPECT_TRUE(joined == text);
}

// The index judges UTF-8 itself; it must agree with the system's decoder
// that TextFile uses on every lead byte followed by bytes from each range
// that decides validity (overlong forms, surrogates, past U+10FFFF, cut
// off), and decode the valid ones to the same units.
TEST(TextDocumentDecoding, Utf8ValidityAsTheSystemJudgesIt)
{
    const uchar next[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    const uchar last[] = {0x41, 0x80, 0xBF};
    int mismatches = 0;
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        for (uchar b : next) {
            for (uchar c : next) {
                for (uchar d : last) {
                    QByteArray bytes("x");
                    bytes += char(lead);
                    bytes += char(b);
                    bytes += char(c);
                    if (lead >= 0xF0)
                        bytes += char(d);
                    const DecodedText want = TextFile::decode(bytes);
                    TextDocument doc(bytesOf(bytes), 0);
                    doc.indexAll();
                    if (doc.toString() != want.text || doc.format().encoding != want.format.encoding) {
                        ADD_FAILURE() << "bytes " << bytes.toHex().toStdString();
                        if (++mismatches > 10)
                            return;
                    }
                }
            }
        }
    }
}

// Any bytes decode as TextFile decodes them: random bytes with many of the
// bytes that matter (line ends, leads, continuations, invalid ones), and
// random valid UTF-8, around chunk edges.
TEST(TextDocumentDecoding, RandomBytes)
{
    std::mt19937 random(20261220);
    const char some[] = {'a', 'b', '\r', '\n', '\x80', '\xBF', '\xC3', '\xA9', '\xE2', '\x82',
                         '\xF0', '\x9F', '\xFF', '\x81', '\xEF', '\xBB'};
    const char32_t points[] = {U'a', U' ', U'\r', U'\n', U'\u00E9', U'\u20AC', U'\U0001F600', U'\uFEFF', U'\u0131'};
    for (int round = 0; round < 60; ++round) {
        const qint64 size = kChunk * (1 + round % 3) + qint64(random() % 9) - 4;
        QByteArray bytes;
        if (round % 2 == 0) {
            while (bytes.size() < size)
                bytes += some[random() % sizeof some];
        } else {
            while (bytes.size() < size) {
                const char32_t c = points[random() % (sizeof points / sizeof points[0])];
                bytes += QString::fromUcs4(&c, 1).toUtf8();
            }
        }
        expectDecodedAsTextFile(bytes, "random round " + std::to_string(round));
    }
}

// A scan runs on another thread while the document is edited and read
// on its own; its parts, applied in order, grow the text as indexing on
// the owner's thread would.
TEST(TextDocumentDecoding, ScanOnAnotherThread)
{
    const QByteArray bytes = filler(5 * kChunk) + "\r\n\xC3\xA9" + filler(3 * kChunk) + "\xFF";
    TextDocument doc(bytesOf(bytes), kChunk);
    std::unique_ptr<TextDocument::Scan> scan = doc.startScan();
    std::vector<std::unique_ptr<TextDocument::ScanPart>> parts;
    std::thread scanner([&] {
        while (std::unique_ptr<TextDocument::ScanPart> part = scan->next(kChunk))
            parts.push_back(std::move(part));
    });
    doc.replace(3, 2, u"edit");
    QString model = doc.toString();
    scanner.join();
    int redecoded = 0;
    for (std::unique_ptr<TextDocument::ScanPart> &part : parts)
        redecoded += doc.applyScan(std::move(part)).kind == Kind::Redecoded;
    EXPECT_EQ(redecoded, 1);
    ASSERT_TRUE(doc.indexComplete());
    model = TextFile::decode(bytes).text;
    model.replace(3, 2, QStringLiteral("edit"));
    EXPECT_TRUE(doc.toString() == model);
}

// A part made before the document changed is refused, and a new scan
// goes on from where the index is.
TEST(TextDocumentDecoding, StalePartsAreRefused)
{
    const QByteArray bytes = filler(4 * kChunk) + "\xFF" + filler(kChunk);
    TextDocument doc(bytesOf(bytes), kChunk);
    std::unique_ptr<TextDocument::Scan> scan = doc.startScan();
    std::unique_ptr<TextDocument::ScanPart> part = scan->next(kChunk);
    ASSERT_TRUE(part);
    doc.indexMore(kChunk); // indexed further meanwhile
    EXPECT_EQ(int(doc.applyScan(std::move(part)).kind), int(Kind::None));

    // A scan that meets the invalid byte redecodes; a part of a scan from
    // before the turn is refused after it.
    std::unique_ptr<TextDocument::Scan> early = doc.startScan();
    std::unique_ptr<TextDocument::Scan> turning = doc.startScan();
    EXPECT_EQ(int(doc.applyScan(turning->next(10 * kChunk)).kind), int(Kind::Redecoded));
    EXPECT_EQ(int(doc.applyScan(early->next(kChunk)).kind), int(Kind::None));
    EXPECT_EQ(int(doc.applyScan(nullptr).kind), int(Kind::None));
    expectSameText(doc, TextFile::decode(bytes), "after the turn");

    // A cancelled scan gives nothing.
    TextDocument other(bytesOf(bytes), 0);
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(other.startScan()->next(kChunk, &cancel), nullptr);
}

} // namespace
} // namespace glimmet
