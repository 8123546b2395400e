// The text box over a file's bytes: the index built in the background or
// at once, a text of any size, and the text resting on the file it was
// saved to.
#include "AppTestSupport.h"
#include "app/TextBox.h"
#include "platform/TextFile.h"
#include "platform/headless/MemoryFileStore.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace glimmet;

namespace {

// Lines of mixed width (one, two and three UTF-8 bytes, and a pair) up to
// at least `bytes`, with CR LF ends.
QByteArray linesOf(qint64 bytes)
{
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i)
        out += "line " + QByteArray::number(i) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n";
    return out;
}

// What a text box tells its observer.
struct Told {
    unsigned flags;
    qint64 grownFrom;
    quint64 generation;
};

class TextBoxFile : public ::testing::Test {
protected:
    void load(const QByteArray &bytes, bool background)
    {
        store.addFile(path, bytes);
        tb.setIndexInBackground(background);
        ASSERT_TRUE(tb.loadFile(store, path));
        tb.setObserver([this](unsigned flags) { told.push_back({flags, tb.grownFrom(), tb.textGeneration()}); });
    }

    const QString path = QStringLiteral("/docs/text.txt");
    test::BytesStore store;
    TextBox tb;
    std::vector<Told> told;
};

// --- The index ---

TEST_F(TextBoxFile, WithoutBackgroundALoadIndexesEverything)
{
    const QByteArray bytes = linesOf(3 * TextBox::kFirstIndexBytes);
    load(bytes, false);
    EXPECT_TRUE(tb.indexComplete());
    EXPECT_EQ(tb.text(), TextFile::decode(bytes).text);
    EXPECT_EQ(tb.format().lineEnd, TextFormat::LineEnd::CRLF);
}

TEST_F(TextBoxFile, InTheBackgroundTheTextGrowsByScannedParts)
{
    const QByteArray bytes = linesOf(3 * TextBox::kFirstIndexBytes);
    const QString whole = TextFile::decode(bytes).text;
    load(bytes, true);
    ASSERT_FALSE(tb.indexComplete());
    EXPECT_EQ(tb.indexedBytes(), TextBox::kFirstIndexBytes);
    EXPECT_EQ(tb.totalBytes(), bytes.size());
    const quint64 generation = tb.textGeneration();
    const qint64 first = tb.length();
    EXPECT_GT(first, 0);
    EXPECT_EQ(tb.text(), whole.left(first));

    std::unique_ptr<TextDocument::Scan> scan = tb.startIndexScan();
    qint64 last = first;
    while (std::unique_ptr<TextDocument::ScanPart> part = scan->next(TextBox::kFirstIndexBytes)) {
        tb.applyIndexScan(std::move(part));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().flags, unsigned(ChangedGrown));
        EXPECT_EQ(told.back().grownFrom, last);
        EXPECT_EQ(told.back().generation, generation);
        EXPECT_EQ(tb.textMid(last, tb.length() - last), whole.mid(last, tb.length() - last));
        last = tb.length();
    }
    EXPECT_TRUE(tb.indexComplete());
    EXPECT_EQ(tb.text(), whole);

    // A part of a scan that the index has since passed changes nothing.
    told.clear();
    load(bytes, true);
    std::unique_ptr<TextDocument::Scan> stale = tb.startIndexScan();
    ASSERT_TRUE(tb.ensureIndexed());
    told.clear();
    tb.applyIndexScan(stale->next(TextBox::kFirstIndexBytes));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(tb.text(), whole);
}

// Fault guarded: an invalid UTF-8 byte past the first part left the start
// decoded as UTF-8 and the rest as Windows-1252. The whole text is decoded
// anew, and the view is told it is a new text.
TEST_F(TextBoxFile, AnInvalidByteLaterDecodesTheWholeTextAnew)
{
    const QByteArray bytes = linesOf(2 * TextBox::kFirstIndexBytes) + "\xE9t\xE9\n";
    load(bytes, true);
    ASSERT_EQ(tb.format().encoding, TextFormat::Encoding::Utf8);
    tb.setSelStart(5);
    tb.setSelLength(3);
    told.clear();
    const quint64 generation = tb.textGeneration();

    ASSERT_TRUE(tb.ensureIndexed());

    const DecodedText whole = TextFile::decode(bytes);
    EXPECT_EQ(tb.text(), whole.text);
    EXPECT_EQ(tb.format(), whole.format);
    EXPECT_GT(tb.textGeneration(), generation);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().flags & ChangedContent, unsigned(ChangedContent));
    EXPECT_LE(tb.selStart() + tb.selLength(), tb.length());
}

TEST_F(TextBoxFile, EnsureIndexedStopsWhenProgressSaysSo)
{
    const QByteArray bytes = linesOf(TextBox::kFirstIndexBytes + 2 * TextBox::kIndexStepBytes);
    load(bytes, true);
    std::vector<double> fractions;
    tb.onProgress = [&fractions](double f) {
        fractions.push_back(f);
        return false;
    };
    EXPECT_FALSE(tb.ensureIndexed());
    EXPECT_FALSE(tb.indexComplete());
    ASSERT_EQ(fractions.size(), 1u);
    EXPECT_GT(fractions[0], 0.0);
    EXPECT_LT(fractions[0], 1.0);

    // Whatever needs the whole text is stopped with it.
    tb.setSelStart(1);
    EXPECT_EQ(tb.find(QStringLiteral("line 1\n")), -1);
    EXPECT_EQ(tb.selStart(), 1);
    EXPECT_EQ(tb.saveFile(store, path).reason, TextFile::kWriteCancelled);
    EXPECT_EQ(store.bytes(path), bytes);

    // Going on to the end.
    tb.onProgress = [](double) { return true; };
    const QString whole = TextFile::decode(bytes).text;
    const QString lastLine = whole.mid(whole.lastIndexOf(QLatin1Char('\n'), -2) + 1);
    EXPECT_EQ(tb.find(lastLine, 0), whole.size() - lastLine.size());
    EXPECT_TRUE(tb.indexComplete());
    EXPECT_EQ(tb.text(), whole);
}

// Fault guarded: Select all, Print and Find on a text still being indexed
// in the background worked on its first part only. Each waits for the
// whole text.
TEST(TextBoxWhole, CommandsOnTheWholeTextWaitForIt)
{
    const QString path = QStringLiteral("/docs/long.txt");
    const QByteArray bytes = linesOf(3 * TextBox::kFirstIndexBytes);
    const QString whole = TextFile::decode(bytes).text;
    const QString lastLine = whole.mid(whole.lastIndexOf(QLatin1Char('\n'), -2) + 1);
    const struct {
        const char *name;
        std::function<void(test::StoreViewer &)> act;
        std::function<void(const test::StoreViewer &)> check;
    } cases[] = {
        {"select all", [](test::StoreViewer &v) { v.w->editMenuClick(EditItem::SelectAll); },
         [&](const test::StoreViewer &v) { EXPECT_EQ(v.w->tb.selLength(), whole.size()); }},
        {"print", [](test::StoreViewer &v) { v.w->fileMenuClick(FileItem::Print); },
         [&](const test::StoreViewer &v) { EXPECT_EQ(v.host.printed, QStringList{whole}); }},
        {"find",
         [&](test::StoreViewer &v) {
             v.w->editMenuClick(EditItem::Find);
             v.w->findDialog.searchbox.setText(lastLine);
             v.w->findButtonClick();
         },
         [&](const test::StoreViewer &v) { EXPECT_EQ(v.w->tb.selStart(), whole.size() - lastLine.size()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::StoreViewer v;
        v.store.addFile(path, bytes);
        v.w->tb.setIndexInBackground(true);
        v.start(path);
        ASSERT_FALSE(v.w->tb.indexComplete());
        c.act(v);
        EXPECT_TRUE(v.w->tb.indexComplete());
        c.check(v);
    }
}

// Fault guarded: a text over 1 GiB was refused as too large to open.
TEST(TextBoxLarge, ATextOverOneGibOpens)
{
    const qint64 size = (qint64(1) << 30) + 1;
    test::BytesStore store;
    store.setBytes(QStringLiteral("/big.txt"), std::make_shared<test::SparseBytes>("big\r\ntext", size));
    TextBox tb;
    tb.setIndexInBackground(true);
    ASSERT_TRUE(tb.loadFile(store, QStringLiteral("/big.txt")));
    EXPECT_FALSE(tb.lastLoadFailed());
    EXPECT_EQ(tb.totalBytes(), size);
    EXPECT_EQ(tb.textMid(0, 8), QStringLiteral("big\ntext"));
    EXPECT_EQ(tb.format().lineEnd, TextFormat::LineEnd::CRLF);
    // A bound refuses it, unread.
    TextBox bounded;
    EXPECT_FALSE(bounded.loadFile(store, QStringLiteral("/big.txt"), TextFile::kMaxTextBytes));
    EXPECT_TRUE(bounded.lastLoadTooLarge());
}

// --- Saving ---

// Fault guarded: after a save over its own file the text went on reading
// the old file's bytes (a mapping of a file that no longer stands there).
// It rests on the saved file, whose text is the same.
TEST(TextBoxSave, TheTextRestsOnTheSavedFile)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString typed; // at the start; nothing: saved unchanged
        QString text;  // afterwards
    } cases[] = {
        {"unchanged", "one\r\ntwo\r\n", QString(), QStringLiteral("one\ntwo\n")},
        {"typed", "one\r\ntwo\r\n", QStringLiteral("zero\n"), QStringLiteral("zero\none\ntwo\n")},
        {"1252 that needs UTF-8", "caf\xE9\n", QStringLiteral("\u0416"), QStringLiteral("\u0416caf\u00E9\n")},
        // The file reads back as another text (its CR is a line end there):
        // the text stays as it was.
        {"reads back otherwise", "a\nb\n", QStringLiteral("x\ry"), QStringLiteral("x\rya\nb\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/docs/a.txt");
        test::BytesStore store;
        store.addFile(path, c.bytes);
        TextBox tb;
        ASSERT_TRUE(tb.loadFile(store, path));
        const TextFormat format = tb.format();
        ASSERT_EQ(store.handedOut.size(), 1u);
        const std::weak_ptr<test::MarkableBytes> old = store.handedOut[0];
        if (!c.typed.isEmpty())
            tb.typeText(c.typed);

        ASSERT_TRUE(tb.saveFile(store, path).ok());

        EXPECT_TRUE(old.expired()) << "the old file's bytes are still held";
        EXPECT_EQ(tb.text(), c.text);
        EXPECT_FALSE(tb.hasUserChange());
        EXPECT_EQ(tb.format(), format);
        EXPECT_EQ(store.bytes(path), TextFile::encode(c.text, format));
        if (c.typed.isEmpty()) {
            EXPECT_EQ(store.bytes(path), c.bytes);
        }
        // Saved again, unchanged: the same bytes.
        ASSERT_TRUE(tb.saveFile(store, path).ok());
        EXPECT_EQ(store.bytes(path), TextFile::encode(c.text, format));
    }
}

// Fault guarded: a save written in place over the text's own file (its
// folder refuses a temporary file) changed the bytes that the view's undo
// steps still read the removed text from. The text is then new to its
// views, which drop such steps; a save by rename leaves the old bytes as
// they were, and the views keep their steps.
TEST(TextBoxSave, AFileWrittenInPlaceIsANewTextToItsViews)
{
    const QString path = QStringLiteral("/docs/a.txt");
    MemoryFileStore store;
    store.addFile(path, "one\ntwo\n");
    TextBox tb;
    ASSERT_TRUE(tb.loadFile(store, path));
    const quint64 generation = tb.textGeneration();
    tb.typeText(QStringLiteral("zero\n"));
    ASSERT_TRUE(tb.saveFile(store, path).ok());
    EXPECT_EQ(tb.textGeneration(), generation) << "saved by rename";

    store.fault = MemoryFileStore::Fault::FolderRefusesTemporary;
    tb.setSelStart(0);
    tb.typeText(QStringLiteral("-1\n"));
    ASSERT_TRUE(tb.saveFile(store, path).ok());
    EXPECT_GT(tb.textGeneration(), generation) << "saved in place";
    EXPECT_EQ(tb.text(), QStringLiteral("-1\nzero\none\ntwo\n"));
    EXPECT_EQ(store.bytes(path), QByteArray("-1\nzero\none\ntwo\n"));
    EXPECT_FALSE(tb.hasUserChange());
}

TEST(TextBoxSave, ACancelledSaveLeavesTheFileWhole)
{
    const QString path = QStringLiteral("/docs/a.txt");
    test::BytesStore store;
    store.addFile(path, "old\n");
    TextBox tb;
    ASSERT_TRUE(tb.loadFile(store, path));
    tb.typeText(QStringLiteral("new "));
    tb.onProgress = [](double) { return false; };
    EXPECT_EQ(tb.saveFile(store, path).reason, TextFile::kWriteCancelled);
    EXPECT_EQ(store.bytes(path), QByteArray("old\n"));
    EXPECT_TRUE(tb.hasUserChange());
    EXPECT_EQ(tb.text(), QStringLiteral("new old\n"));
}

} // namespace
