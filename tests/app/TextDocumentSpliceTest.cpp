// A range of the document taken as a snapshot and put back (what undo does
// with a large removed text): the document takes its own snapshot as the
// pieces it holds, and the text reads exactly as before, wherever the range
// was cut (inside a surrogate pair, at CR LF, across chunks, over typed
// units) and however the index grew in between. A snapshot made under
// another index (before the text was decoded anew, of another file) goes in
// as pieces too and still reads as it did.
#include "app/TextDocument.h"
#include "platform/StringSpans.h"

#include <gtest/gtest.h>

#include <random>

namespace glimmet {
namespace {

constexpr qint64 kChunk = TextDocument::kIndexChunk;

std::shared_ptr<const FileBytes> bytesOf(const QByteArray &b)
{
    return std::make_shared<MemoryBytes>(b);
}

// Lines with a character of four bytes now and then, and CR LF ends among LF ones.
QByteArray mixedLines(qint64 n)
{
    QByteArray out;
    for (int i = 0; out.size() < n; ++i) {
        out += "row " + QByteArray::number(i);
        out += i % 3 == 0 ? " \xF0\x9F\x98\x80" : i % 4 == 0 ? " caf\xC3\xA9" : " plain";
        out += i % 5 == 0 ? "\r\n" : "\n";
    }
    out.truncate(qsizetype(n));
    while ((uchar(out.back()) & 0xC0) == 0x80 || uchar(out.back()) >= 0xC0)
        out.chop(1);
    return out;
}

// The original's pieces with typed ones among them: a word typed into the
// middle of the second chunk, a typed pair at the start, typing at the end.
TextDocument editedDocument(const QByteArray &bytes, qint64 firstBytes)
{
    TextDocument doc(bytesOf(bytes), firstBytes);
    doc.replace(kChunk + 11, 0, u"[typed \U0001F600 words]");
    doc.replace(0, 0, u"\U0001F601");
    doc.replace(doc.length(), 0, u"tail");
    return doc;
}

struct Range {
    const char *what;
    qint64 pos;
    qint64 n;
};

// The table's positions, found in the text so that they cut where they say.
std::vector<Range> rangesOf(const QString &text)
{
    const qint64 pair = text.indexOf(QChar(0xD83D), 40);
    const qint64 typed = text.indexOf(QStringLiteral("[typed"));
    const qint64 len = text.size();
    return {
        {"nothing", 7, 0},
        {"within a line", 3, 9},
        {"the whole text", 0, len},
        {"from inside a surrogate pair", pair + 1, 30},
        {"up to inside a surrogate pair", pair - 10, 11},
        {"the low unit of a pair alone", pair + 1, 1},
        {"the typed pair at the start, cut in two", 1, 5},
        {"a line end that was CR LF", text.indexOf(QLatin1Char('\n')) - 1, 2},
        {"across a chunk edge", kChunk - 20, 40},
        {"over typed units and the original around them", typed - 5, 40},
        {"inside typed units", typed + 2, 5},
        {"many chunks to the end", kChunk / 2, len - kChunk / 2},
    };
}

// Cuts each range, types over it, and puts the snapshot back in place of
// what was typed; then moves it elsewhere as a cut and paste would.
void expectRangesComeBack(TextDocument &doc, const std::string &where)
{
    const QString text = doc.toString();
    ASSERT_TRUE(text.contains(QStringLiteral("[typed")));
    for (const Range &r : rangesOf(text)) {
        SCOPED_TRACE(where + ": " + r.what);
        const std::shared_ptr<const TextSpans> cut = doc.snapshot(r.pos, r.n);
        ASSERT_EQ(cut->length(), r.n);
        ASSERT_TRUE(doc.splices(*cut));
        doc.replace(r.pos, r.n, u"over");
        doc.replace(r.pos, 4, *cut);
        ASSERT_EQ(doc.length(), text.size());
        ASSERT_TRUE(doc.toString() == text);
        // Typing just after the range put back lands after it.
        doc.replace(r.pos + r.n, 0, u"k");
        ASSERT_TRUE(doc.mid(r.pos + r.n - 1, 3) == text.mid(qsizetype(r.pos + r.n - 1), 1) + u'k' + text.mid(qsizetype(r.pos + r.n), 1));
        doc.replace(r.pos + r.n, 1, u"");

        // Moved to the start: the range's units, then the rest.
        doc.replace(r.pos, r.n, u"");
        doc.replace(0, 0, *cut);
        QString moved = text;
        moved.remove(qsizetype(r.pos), qsizetype(r.n)).prepend(text.mid(qsizetype(r.pos), qsizetype(r.n)));
        ASSERT_TRUE(doc.toString() == moved);
        doc.replace(0, r.n, u"");
        doc.replace(r.pos, 0, *cut);
        ASSERT_TRUE(doc.toString() == text);
    }
}

TEST(TextDocumentSplice, ARangePutBackReadsAsBefore)
{
    TextDocument doc = editedDocument(mixedLines(4 * kChunk), 4 * kChunk);
    expectRangesComeBack(doc, "indexed whole");
}

// A snapshot made before the index grew shares the index the document grew
// from: its pieces still read alike in the document grown since.
TEST(TextDocumentSplice, ASnapshotFromBeforeTheIndexGrewGoesBackAsPieces)
{
    const QByteArray bytes = mixedLines(6 * kChunk);
    const QString full = TextFile::decode(bytes).text;
    TextDocument doc(bytesOf(bytes), 2 * kChunk);
    const qint64 known = doc.length();
    const std::shared_ptr<const TextSpans> cut = doc.snapshot(100, known - 200);
    doc.replace(100, known - 200, u"x");
    ASSERT_EQ(int(doc.indexMore(2 * kChunk).kind), int(TextDocument::Step::Kind::Grown));
    ASSERT_TRUE(doc.splices(*cut));
    doc.replace(100, 1, *cut);
    ASSERT_TRUE(doc.toString() == full.left(qsizetype(doc.length())));
    doc.indexAll();
    ASSERT_TRUE(doc.toString() == full);
    doc.replace(kChunk + 11, 0, u"[typed \U0001F600 words]");
    expectRangesComeBack(doc, "after growth");
}

// Random edits whose removed texts are kept as snapshots, the index growing
// among them, then every edit undone in turn: the text is the original's.
TEST(TextDocumentSplice, RandomEditsUndoneThroughSnapshots)
{
    const QByteArray bytes = mixedLines(8 * kChunk);
    const QString full = TextFile::decode(bytes).text;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        TextDocument doc(bytesOf(bytes), 2 * kChunk);
        struct Undo {
            qint64 pos;
            qint64 inserted;
            std::shared_ptr<const TextSpans> removed;
        };
        std::vector<Undo> undos;
        for (int op = 0; op < 300; ++op) {
            if (op % 40 == 39 && !doc.indexComplete())
                doc.indexMore(kChunk);
            const qint64 len = doc.length();
            const qint64 pos = qint64(random() % quint64(len + 1));
            const qint64 removed = std::min<qint64>(len - pos, qint64(random() % (op % 7 == 0 ? 3 * kChunk : 40)));
            const QString inserted = QString(int(random() % 4), QChar(u'a' + char16_t(op % 26)))
                                     + (op % 5 == 0 ? QStringLiteral("\U0001F600\n") : QString());
            undos.push_back({pos, inserted.size(), doc.snapshot(pos, removed)});
            // Now and then what is put in is a range of the text itself (a paste).
            if (op % 9 == 0 && len > 0) {
                const std::shared_ptr<const TextSpans> pasted = doc.snapshot(qint64(random() % quint64(len)), 50);
                undos.back().inserted = pasted->length();
                doc.replace(pos, removed, *pasted);
            } else {
                doc.replace(pos, removed, inserted);
            }
        }
        const qint64 grown = doc.indexedBytes();
        for (auto u = undos.rbegin(); u != undos.rend(); ++u) {
            ASSERT_TRUE(doc.splices(*u->removed)) << "seed " << seed;
            doc.replace(u->pos, u->inserted, *u->removed);
        }
        ASSERT_EQ(doc.indexedBytes(), grown);
        ASSERT_TRUE(doc.toString() == full.left(qsizetype(doc.length()))) << "seed " << seed;
        doc.indexAll();
        ASSERT_TRUE(doc.toString() == full) << "seed " << seed;
    }
}

// Fault guarded: a snapshot's original pieces hold units of the index they
// were cut from; after the text turned Windows-1252 those units stand for
// other bytes, so read under the document's new index they would be
// another text. They keep the index they were cut under.
TEST(TextDocumentSplice, ASnapshotFromBeforeARedecodingReadsAsItDid)
{
    const QByteArray bytes = "caf\xC3\xA9 " + mixedLines(3 * kChunk) + "\xFF";
    TextDocument doc(bytesOf(bytes), kChunk);
    const QString before = doc.mid(0, 2000);
    const std::shared_ptr<const TextSpans> cut = doc.snapshot(0, 2000);
    doc.replace(0, 2000, u"");
    ASSERT_EQ(int(doc.indexAll().kind), int(TextDocument::Step::Kind::Redecoded));
    EXPECT_TRUE(doc.splices(*cut));
    const QString rest = doc.toString();
    doc.replace(0, 0, *cut);
    EXPECT_EQ(doc.length(), rest.size() + 2000);
    EXPECT_TRUE(doc.toString() == before + rest);
    // Cut again within it, across a pair and at either end, and read by
    // character: each part keeps its own decoding.
    const qint64 pair = before.indexOf(QChar(0xD83D));
    ASSERT_GT(pair, 0);
    doc.replace(pair + 1, 0, u"|");
    EXPECT_EQ(doc.charAt(pair), before[qsizetype(pair)]);
    EXPECT_EQ(doc.charAt(pair + 2), before[qsizetype(pair + 1)]);
    const std::shared_ptr<const TextSpans> again = doc.snapshot(pair - 3, 2100);
    const QString againText = doc.mid(pair - 3, 2100);
    doc.replace(pair - 3, 2100, u"");
    doc.replace(5, 0, *again);
    EXPECT_TRUE(doc.mid(5, 2100) == againText);
    EXPECT_TRUE(doc.find(againText.mid(10, 30).toUpper(), 0) == 15);
}

// Another document's snapshot goes in as pieces and reads as it did there:
// typed units read alike anywhere, another file's keep that file's index.
// A text in spans of another kind is copied.
TEST(TextDocumentSplice, AnotherDocumentsSnapshot)
{
    const QString typed = QStringLiteral("typed \U0001F600 text\n").repeated(5000);
    const TextDocument whole(typed);
    const TextDocument file(bytesOf(mixedLines(3 * kChunk)), 3 * kChunk);
    const struct {
        const char *what;
        std::shared_ptr<const TextSpans> text;
        bool splices;
    } cases[] = {
        {"a text set whole", whole.snapshot(3, typed.size() - 10), true},
        {"another file's bytes", file.snapshot(5, 2 * kChunk), true},
        {"a string in spans", std::make_shared<StringSpans>(typed.left(70000), 1000), false},
    };
    for (const auto &c : cases) {
        TextDocument doc(bytesOf(mixedLines(2 * kChunk)), 2 * kChunk);
        const QString was = doc.toString();
        EXPECT_EQ(doc.splices(*c.text), c.splices) << c.what;
        doc.replace(10, 5, *c.text);
        EXPECT_TRUE(doc.toString() == was.left(10) + c.text->toString() + was.mid(15)) << c.what;
    }
}

} // namespace
} // namespace glimmet
