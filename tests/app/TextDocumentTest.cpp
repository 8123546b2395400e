// The document's piece table against a plain string under the same edits,
// its search against findIgnoringCase, snapshots, and a source file that
// changes under the document.
#include "app/TextBox.h"
#include "app/TextDocument.h"
#include "guide/LetterCase.h"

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

// Lines of letters, a multi-byte character now and then, LF ends.
QByteArray lines(qint64 n)
{
    QByteArray out;
    for (int i = 0; out.size() < n; ++i) {
        out += "line " + QByteArray::number(i);
        out += i % 5 == 0 ? " caf\xC3\xA9" : i % 7 == 0 ? " \xF0\x9F\x98\x80!" : " text";
        out += '\n';
    }
    out.truncate(qsizetype(n));
    while ((uchar(out.back()) & 0xC0) == 0x80 || uchar(out.back()) >= 0xC0)
        out.chop(1);
    return out;
}

struct Edit {
    qint64 pos;
    qint64 removed;
    const char16_t *inserted;
};

// A document and the string it must equal.
struct Pair {
    TextDocument doc;
    QString model;

    void replace(qint64 pos, qint64 removed, const QString &inserted)
    {
        doc.replace(pos, removed, inserted);
        pos = std::clamp<qint64>(pos, 0, model.size());
        model.replace(qsizetype(pos), qsizetype(std::clamp<qint64>(removed, 0, model.size() - pos)), inserted);
    }
    void expectSame(const std::string &where, qint64 around = 0) const
    {
        ASSERT_EQ(doc.length(), model.size()) << where;
        ASSERT_TRUE(doc.toString() == model) << where;
        for (qint64 p = std::max<qint64>(around - 3, 0); p < std::min<qint64>(around + 3, model.size()); ++p)
            EXPECT_EQ(doc.charAt(p), model[qsizetype(p)]) << where << " at " << p;
        EXPECT_TRUE(doc.mid(around - 2, 5) == model.mid(std::max<qint64>(around - 2, 0), 5)) << where;
    }
};

Pair wholeDocument(const QByteArray &bytes)
{
    Pair p{TextDocument(bytesOf(bytes), 0), TextFile::decode(bytes).text};
    p.doc.indexAll();
    return p;
}

TEST(TextDocumentEdits, ScriptedCases)
{
    const QByteArray text = lines(3 * kChunk);
    const qint64 pair = TextFile::decode(text).text.indexOf(QChar(0xD83D)); // a character of two units
    const qint64 crlfAt = 200;
    QByteArray withCrLf = text;
    withCrLf.insert(qsizetype(crlfAt), "\r\n\r");
    const struct {
        const char *name;
        const QByteArray &bytes;
        std::vector<Edit> edits;
    } cases[] = {
        {"at the start and the end", text, {{0, 0, u"start "}, {1 << 30, 0, u" end"}, {0, 3, u""}}},
        {"across chunk edges", text, {{kChunk - 5, 10, u"<>"}, {2 * kChunk - 20, kChunk / 2, u"\U0001F600"}}},
        {"everything removed, then typed anew", text, {{0, 1 << 30, u""}, {0, 0, u"new"}, {3, 0, u"er"}}},
        // A cut between the two units of a character of four bytes must
        // keep both units (the bytes cannot be cut there).
        {"between the units of a pair", text, {{pair + 1, 0, u"|"}, {pair, 1, u""}, {pair + 1, 1, u"x"}}},
        {"the low unit of a pair removed alone", text, {{pair + 1, 1, u""}, {pair, 0, u"^"}}},
        {"around CR LF", withCrLf, {{crlfAt, 1, u"a"}, {crlfAt + 1, 0, u"\r"}, {crlfAt - 1, 3, u"\n"}}},
        {"clipped positions", text, {{-5, 2, u"neg"}, {3, -4, u"x"}, {1 << 30, 9, u"past"}}},
    };
    for (const auto &c : cases) {
        Pair p = wholeDocument(c.bytes);
        int step = 0;
        for (const Edit &e : c.edits) {
            p.replace(e.pos, e.removed, QString::fromUtf16(e.inserted));
            p.expectSame(std::string(c.name) + ", edit " + std::to_string(step++), std::clamp<qint64>(e.pos, 0, p.model.size()));
        }
    }
}

// Typing one character after another, then deleting back: each keystroke
// lands where the last one ended.
TEST(TextDocumentEdits, TypingAndBackspacing)
{
    Pair p = wholeDocument(lines(2 * kChunk));
    const qint64 at = kChunk + 7;
    const QString word = QStringLiteral("typing \U0001F600 on and on");
    for (qsizetype i = 0; i < word.size(); ++i)
        p.replace(at + i, 0, word.mid(i, 1));
    p.expectSame("typed", at);
    for (int i = 0; i < 5; ++i)
        p.replace(at + word.size() - 1 - i, 1, QString());
    p.replace(at + word.size() - 5, 0, QStringLiteral("again"));
    p.expectSame("backspaced and typed again", at + word.size());
}

// The bytes' text as Windows-1252 (an invalid byte after them decides it).
QString as1252(const QByteArray &b)
{
    return TextFile::decode(b + "\xFF").text.chopped(1);
}

// Edits made while the index is incomplete stay where they are; the rest of
// the file comes after the known text's end. When the text turns
// Windows-1252 the edits keep their places among the original's bytes.
TEST(TextDocumentEdits, EditsKeepTheirPlacesWhileTheIndexGrows)
{
    const QByteArray bytes = lines(5 * kChunk);
    const QString full = TextFile::decode(bytes).text;
    TextDocument doc(bytesOf(bytes), kChunk);
    QString model = doc.toString();
    const qint64 known = model.size();
    ASSERT_TRUE(full.startsWith(model));
    doc.replace(10, 5, u"EDIT");
    model.replace(10, 5, QStringLiteral("EDIT"));
    doc.replace(model.size(), 0, u"@end");
    model += QStringLiteral("@end");
    doc.indexAll();
    EXPECT_TRUE(doc.toString() == model + full.mid(qsizetype(known)));

    // An insert after "é" (two bytes, one unit) sits after its two bytes
    // once they are two Windows-1252 characters; one between the two units
    // of a four-byte character keeps them on either side of it.
    const QByteArray turning = "caf\xC3\xA9 au lait " + lines(2 * kChunk) + "\xFF";
    TextDocument later(bytesOf(turning), kChunk);
    const qint64 afterE = later.toString().indexOf(QChar(0xE9)) + 1;
    const qint64 inPair = later.toString().indexOf(QChar(0xD83D)) + 1;
    later.replace(inPair, 0, u"|");
    later.replace(afterE, 0, u"[typed]");
    EXPECT_EQ(int(later.indexAll().kind), int(Kind::Redecoded));
    const qsizetype byteAfterE = turning.indexOf("\xC3\xA9") + 2;
    const qsizetype pairAt = turning.indexOf("\xF0\x9F\x98\x80");
    EXPECT_TRUE(later.toString()
                == as1252(turning.left(byteAfterE)) + QStringLiteral("[typed]")
                       + as1252(turning.mid(byteAfterE, pairAt - byteAfterE)) + QStringLiteral("\U0001F600").insert(1, u'|')
                       + as1252(turning.mid(pairAt + 4)));
}

// Thousands of random edits, with reads and searches checked after each
// batch; once over a whole text, once while the index grows among them.
void randomRun(unsigned seed, bool growing)
{
    std::mt19937 random(seed);
    const QByteArray bytes = lines(6 * kChunk).replace("line 3", "li\r\nne 3");
    const QString full = TextFile::decode(bytes).text;
    Pair p{TextDocument(bytesOf(bytes), growing ? kChunk : 0), QString()};
    if (!growing)
        p.doc.indexAll();
    p.model = p.doc.toString();
    qint64 consumed = p.model.size(); // units of the original indexed
    const QString alphabet = QStringLiteral("aB\u00DF\u00E9\n\U0001F600I\u0131s\u017F ");
    const auto pick = [&](qint64 n) { return n <= 0 ? 0 : qint64(random() % quint64(n + 1)); };
    qint64 typing = -1;
    for (int batch = 0; batch < 100; ++batch) {
        for (int op = 0; op < 30; ++op) {
            const unsigned kind = random() % 10;
            QString inserted;
            for (qint64 n = pick(kind < 8 ? 4 : 12); n > 0; --n)
                inserted += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
            if (kind < 3 && typing >= 0 && typing <= p.model.size()) {
                p.replace(typing, 0, inserted.left(1));
                typing += inserted.left(1).size();
                continue;
            }
            const qint64 pos = pick(p.model.size()) - (kind == 9 ? 3 : 0);
            const qint64 removed = kind < 7 ? pick(3) : kind < 9 ? pick(200) : pick(3 * kChunk);
            p.replace(pos, removed, inserted);
            typing = std::max<qint64>(pos, 0) + inserted.size();
        }
        if (growing && batch % 10 == 5 && !p.doc.indexComplete()) {
            const TextDocument::Step s = p.doc.indexMore(kChunk);
            ASSERT_EQ(int(s.kind), int(Kind::Grown));
            const qint64 added = p.doc.length() - s.oldLength;
            p.model += full.mid(qsizetype(consumed), qsizetype(added));
            consumed += added;
        }
        const std::string where = "seed " + std::to_string(seed) + " batch " + std::to_string(batch);
        p.expectSame(where, pick(p.model.size()));
        for (int i = 0; i < 20; ++i) {
            const qint64 at = pick(p.model.size() - 1);
            if (at < p.model.size()) {
                ASSERT_EQ(p.doc.charAt(at), p.model[qsizetype(at)]) << where;
            }
        }
        for (int i = 0; i < 4; ++i) {
            const qint64 at = pick(p.model.size());
            const qint64 n = pick(std::min<qint64>(p.model.size() - at, 8));
            QString what = p.model.mid(qsizetype(at), qsizetype(n)).toUpper();
            if (i == 3)
                what += QStringLiteral("absent");
            const qint64 start = pick(p.model.size()) - 10;
            ASSERT_EQ(p.doc.find(what, start), findIgnoringCase(p.model, what, start)) << where;
        }
    }
}

TEST(TextDocumentEdits, RandomEditsOverAWholeText)
{
    randomRun(1, false);
    randomRun(2, false);
}

TEST(TextDocumentEdits, RandomEditsWhileTheIndexGrows)
{
    randomRun(3, true);
}

// --- Find ---

// The search jumps to the units whose upper case is the sought text's
// first unit; for an ASCII one, codeUnitsWithUpper must name them all, or a
// match that begins with one of the others is missed.
TEST(TextDocumentFind, EveryUnitWithAnAsciiUpperCaseIsAStart)
{
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t upper = foldUpper(char16_t(c));
        if (upper >= 0x80)
            continue;
        char16_t units[3];
        const int n = codeUnitsWithUpper(upper, units);
        EXPECT_TRUE(std::find(units, units + n, char16_t(c)) != units + n) << "unit " << unsigned(c);
    }
}

TEST(TextDocumentFind, AgreesWithFindIgnoringCase)
{
    // The original has "Needle" from the first chunk's last unit on, "hay" at
    // its end; typed units follow with "WSTACK" and a few more.
    QByteArray bytes = QByteArray(qsizetype(kChunk - 1), 'a');
    bytes += "Needle, Stra\xC3\x9F" "e, I and s, \xC3\xA9t\xC3\xA9, \xF0\x9F\x98\x80 aaab ";
    bytes += QByteArray(qsizetype(kChunk), 'a') + "b end\r\nnext cr\rlone hay";
    TextDocument doc(bytesOf(bytes), 0);
    doc.indexAll();
    doc.replace(doc.length(), 0, u"WSTACK and a needle");
    doc.replace(5, 0, u"typed NEE");
    doc.replace(14, 0, u"dle");
    doc.replace(1000, 0, u"Zq"); // among the original's "a"s
    const QString text = doc.toString();
    const struct {
        const char16_t *what;
        qint64 start;
        bool found; // that the case is one with a match
    } cases[] = {
        {u"needle", 0, true},
        {u"NEEDLE", 10, true},                  // typed "NEE" + typed "dle"
        {u"needle", 20, true},                  // across the chunk edge
        {u"haywstack", 0, true},                // across the original and typed units
        // A chunk passed over undecoded must not hide a match that begins
        // at its last unit or goes on in typed units within it.
        {u"yW", 0, true},
        {u"aZQ", 0, true},
        {u"xyzzy", 0, false},
        {u"D\nN", 0, true},                     // the LF of a CR LF
        {u"r\nL", 0, true},                     // the LF of a lone CR
        {u"stra\u00DFE", 0, true},
        {u"STRASSE", 0, false},                 // sharp s stays one unit
        {u"\u0131 AND \u017F", 0, true},        // dotless i and long s have ASCII upper cases
        {u"\u00C9T\u00C9", 0, true},            // beyond ASCII, upper to lower
        {u"\U0001F600", 0, true},
        {u"aaaab", 0, true},                    // a partial match restarts inside itself
        {u"aaaaab", kChunk, true},              // ... across the second chunk edge
        {u"", 0, true},                         // empty: found at the start
        {u"", kChunk + 3, true},
        {u"", 1 << 30, false},                  // beyond the text
        {u"needle", -100, true},                // a negative start counts as 0
        {u"needle", 1 << 30, false},
        {u"needleneedleneedle", 0, false},
        {u"E", 0, true},
    };
    for (const auto &c : cases) {
        const QString what = QString::fromUtf16(c.what);
        const qint64 expected = findIgnoringCase(text, what, c.start);
        EXPECT_EQ(expected >= 0, c.found) << what.toStdString();
        EXPECT_EQ(doc.find(what, c.start), expected) << what.toStdString() << " from " << c.start;
    }
    EXPECT_EQ(doc.find(u"", doc.length()), -1);

}

// A long search reports how far it got and stops when told to: the
// desktop shows its progress and Esc ends it.
TEST(TextDocumentFind, ReportsItsProgressAndStopsWhenTold)
{
    const qint64 n = 3 * TextDocument::kFindReport;
    const TextDocument doc(QString(qsizetype(n), QLatin1Char('a')) + QStringLiteral("needle"));
    std::vector<qint64> asked;
    const auto goOn = [&asked](qint64 reached) {
        asked.push_back(reached);
        return true;
    };
    EXPECT_EQ(doc.find(u"NEEDLE", 0, goOn), n);
    ASSERT_EQ(asked.size(), 3u);
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_GE(asked[i] - asked[i - 1], TextDocument::kFindReport);

    int calls = 0;
    const auto stop = [&calls](qint64) {
        ++calls;
        return false;
    };
    EXPECT_EQ(doc.find(u"needle", 0, stop), -1);
    EXPECT_EQ(calls, 1);
    // A match found before the first report needs no answer.
    EXPECT_EQ(doc.find(u"aaa", 0, stop), 0);
}

// --- Snapshots ---

TEST(TextDocumentSnapshot, UnaffectedByLaterChanges)
{
    const QByteArray bytes = lines(4 * kChunk) + "\xFF";
    TextDocument doc(bytesOf(bytes), 2 * kChunk);
    doc.replace(100, 0, u"typed");
    const std::shared_ptr<const TextSpans> whole = doc.snapshot(0, doc.length());
    const std::shared_ptr<const TextSpans> part = doc.snapshot(50, kChunk);
    const QString wholeText = doc.toString();
    const QString partText = doc.mid(50, kChunk);

    // Read on another thread while the document changes on this one.
    std::thread reader([&] {
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(whole->length(), wholeText.size());
            EXPECT_TRUE(whole->toString() == wholeText);
            EXPECT_TRUE(part->toString() == partText);
            QString some;
            part->read(10, 20, [&some](QStringView s) {
                some += s;
                return true;
            });
            EXPECT_TRUE(some == partText.mid(10, 20));
        }
    });
    doc.replace(105, 0, u" more"); // on in the same block of typed units
    doc.replace(0, kChunk, u"gone");
    doc.indexMore(kChunk);          // grows the index the snapshots share
    doc.indexAll();                 // turns Windows-1252
    doc.replace(3, 0, u"new");
    reader.join();
    EXPECT_TRUE(whole->toString() == wholeText);
}

// --- The source file changes ---

// Bytes whose file can shrink or be written over while they are held.
class ChangingBytes : public FileBytes {
public:
    explicit ChangingBytes(const QByteArray &b) : bytes_(b), opened_(b.size()), now_(b.size()) { bytes_.detach(); }
    const char *data() const override { return bytes_.constData(); }
    qint64 size() const override { return opened_; }
    bool unchanged() const override { return !changed_; }
    qint64 currentSize() const override { return now_; }

    // The file cut to `n` bytes; what was past it reads as invalid bytes,
    // which a read past the new end would turn the text to Windows-1252 with.
    void shrink(qint64 n)
    {
        now_ = n;
        std::fill(bytes_.data() + n, bytes_.data() + opened_, '\xFF');
        changed_ = true;
    }
    void overwrite(qint64 at, const QByteArray &b)
    {
        std::copy(b.begin(), b.end(), bytes_.data() + at);
        changed_ = true;
    }

private:
    QByteArray bytes_;
    qint64 opened_;
    qint64 now_;
    bool changed_ = false;
};

TEST(TextDocumentSource, DetachedFromAShrunkFile)
{
    const QByteArray bytes = lines(3 * kChunk);
    auto file = std::make_shared<ChangingBytes>(bytes);
    TextDocument doc(file, 0);
    doc.indexAll();
    doc.replace(5, 0, u"X");
    doc.replace(doc.length(), 0, u"TAIL");
    EXPECT_TRUE(doc.sourceUnchanged());

    const qint64 end = bytes.indexOf('\n', kChunk) + 1;
    file->shrink(end);
    EXPECT_FALSE(doc.sourceUnchanged());
    doc.detachSource();
    ASSERT_TRUE(doc.source());
    EXPECT_NE(doc.source().get(), file.get());
    EXPECT_EQ(doc.source()->size(), end);
    EXPECT_TRUE(doc.sourceUnchanged());
    EXPECT_TRUE(doc.indexComplete());
    QString want = TextFile::decode(bytes.left(qsizetype(end))).text;
    want.insert(5, QLatin1Char('X'));
    EXPECT_TRUE(doc.toString() == want + QStringLiteral("TAIL"));
    EXPECT_EQ(int(doc.format().encoding), int(TextFormat::Encoding::Utf8));
}

TEST(TextDocumentSource, DetachedFromAFileWrittenOver)
{
    const QByteArray bytes = lines(3 * kChunk);
    auto file = std::make_shared<ChangingBytes>(bytes);
    TextDocument doc(file, kChunk); // partly indexed
    doc.replace(0, 4, u"LINE");
    file->overwrite(2 * kChunk, "CHANGED");
    QByteArray now = bytes;
    now.replace(qsizetype(2 * kChunk), 7, "CHANGED");
    const std::unique_ptr<TextDocument::Scan> scan = doc.startScan();
    doc.detachSource();
    EXPECT_EQ(int(doc.applyScan(scan->next(kChunk)).kind), int(Kind::None)); // a scan of the old bytes
    doc.indexAll();
    EXPECT_TRUE(doc.toString() == QStringLiteral("LINE") + TextFile::decode(now).text.mid(4));
}

// Whatever the file turns into, the document stays readable and
// consistent: its bytes become random ones, cut at any place.
TEST(TextDocumentSource, AnyNewBytesGiveADefinedText)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        const QByteArray bytes = lines(2 * kChunk + 100);
        auto file = std::make_shared<ChangingBytes>(bytes);
        Pair p{TextDocument(file, 0), QString()};
        p.doc.indexAll();
        p.model = p.doc.toString();
        for (int i = 0; i < 10; ++i)
            p.replace(qint64(random() % quint64(p.model.size())), qint64(random() % 5), QStringLiteral("\U0001F600"));
        QByteArray noise(200, Qt::Uninitialized);
        for (char &c : noise)
            c = char(random());
        // Written over at random, or at the last chunk's start (where a
        // range that now starts with continuation bytes must still not
        // be read past the bytes' end).
        file->overwrite(round % 4 == 3 ? 2 * kChunk : qint64(random() % quint64(bytes.size() - 200)),
                        round % 4 == 3 ? QByteArray(3, '\x80') : noise);
        if (round % 2)
            file->shrink(qint64(random() % quint64(bytes.size())));
        // Read as indexed before the document lets the file go: the text
        // keeps its length whatever the bytes say now.
        EXPECT_EQ(p.doc.toString().size(), p.doc.length());
        p.doc.detachSource();
        const QString text = p.doc.toString();
        ASSERT_EQ(p.doc.length(), text.size());
        for (qint64 at = 0; at < text.size(); at += 97)
            ASSERT_EQ(p.doc.charAt(at), text[qsizetype(at)]);
        p.doc.replace(text.size() / 2, 3, u"ok");
        EXPECT_EQ(p.doc.length(), p.doc.toString().size());
    }
}

} // namespace
} // namespace glimmet
