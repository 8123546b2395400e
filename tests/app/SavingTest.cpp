// Saving and loading against a file store that fails on demand, and the
// question before the program ends with an unsaved change.
#include "AppTestSupport.h"
#include "app/FileCommands.h"
#include "app/KeyCodes.h"
#include "platform/headless/MemoryFileStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace glimmet;
using Fault = MemoryFileStore::Fault;
using Kind = MemoryFileStore::Entry::Kind;
using Answer = MessageBoxes::Answer;

namespace {

// Most cases start on this path, and SaveFaults compares its target with it to choose between Save
// and Save As. StoreViewer fills it with "old\n", so text typed at the start gives "new old\n".
const QString kDoc = QStringLiteral("/docs/doc.txt");

// Gives the whole expected message, prefix and path. The tests compare full message lists, so a
// wrong path or a second report fails too.
QString failed(const QString &path)
{
    return kSaveFailed + path;
}

// The headless viewer on an in-memory file store holding the folder /docs
// and kDoc.
struct StoreViewer {
    // Takes every service from the headless host except the files, which come from this struct's
    // own store. A test can therefore inject a file fault while dialogs, messages and questions
    // still go through host.
    StoreViewer()
        : platform{host.platform().messages,  host.platform().dialog,  host.platform().pictures,
                   host.platform().clipboard, host.platform().program, host.platform().windows,
                   store},
          w(std::make_unique<MainWindow>(platform))
    {
        // The window already exists at this point but has loaded nothing. The files only have to
        // be in place before start() is called.
        store.addFolder(QStringLiteral("/docs"));
        store.addFile(kDoc, "old\n");
        // At 3 bytes a piece, the 4 bytes of "old\n" arrive as 3 and then 1, so a load that
        // stopped after the first piece would lose the line end.
        store.readChunk = 3; // every file is read in several pieces
    }
    // A fault set before this call strikes the first load. One set after it strikes only what the
    // test does next.
    void start(const QString &commandLine)
    {
        w->load(commandLine);
        w->show();
    }

    // The order of these members matters: platform is built from host and store, and the window
    // from platform, so each must be declared after what it uses. Destruction runs the other way
    // and takes the window down first.
    HeadlessPlatform host{QStringLiteral("/app")};
    MemoryFileStore store;
    Platform platform;
    std::unique_ptr<MainWindow> w;
};

// --- Faults of the store, one table ---

struct SaveCase {
    const char *name;
    // Runs after the document has loaded, so the fault meets the save and not the load.
    std::function<void(MemoryFileStore &)> setUp;
    QString target;   // where Save As writes; kDoc: a plain Save
    bool saved;       // whether the typed text reached the target
};

void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveFaults : public ::testing::TestWithParam<SaveCase> {};

// Fault guarded: a save that failed said nothing and looked like success.
TEST_P(SaveFaults, AFailedSaveIsReportedAndLeavesWhatWasThere)
{
    const SaveCase &c = GetParam();
    StoreViewer v;
    v.start(kDoc);
    // The document is loaded by now from a healthy store. Called before start(), a fault could
    // spoil the load, and the typed text would no longer stand before "old\n".
    c.setUp(v.store);
    // A copy, since the entry itself may be changed by the save. When nothing is stored under the
    // target, a default Entry stands in, and existed keeps the two situations apart.
    const MemoryFileStore::Entry before = v.store.entry(c.target) ? *v.store.entry(c.target) : MemoryFileStore::Entry();
    const bool existed = v.store.entry(c.target) != nullptr;
    v.w->tb.typeText(QStringLiteral("new "));

    // A document that already has a name is saved without a dialog. For any other target the
    // answer must be queued before the click, because the dialog is answered during it.
    if (c.target == kDoc) {
        v.w->fileMenuClick(FileItem::Save);
    } else {
        v.host.dialogAnswers.push_back(c.target);
        v.w->fileMenuClick(FileItem::SaveAs);
    }

    // Name and title are those of the target in every row, failed ones included: after a refused
    // Save As to /docs/new.txt the window is titled with that path although no such file exists.
    EXPECT_EQ(v.w->vars.thefilename, c.target);
    EXPECT_EQ(v.w->window.caption(), test::docTitle(c.target));
    const MemoryFileStore::Entry *after = v.store.entry(c.target);
    // A successful save is silent, writes the full text and clears the change flag. The return
    // keeps the checks for failed saves from running on it.
    if (c.saved) {
        EXPECT_TRUE(v.host.messages.isEmpty());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->bytes, QByteArray("new old\n"));
        EXPECT_FALSE(v.w->tb.hasUserChange());
        return;
    }
    // Exactly one report is expected, and the change must still count as unsaved, or ending the
    // program would drop it without asking.
    EXPECT_EQ(v.host.messages, QStringList{failed(c.target)});
    EXPECT_TRUE(v.w->tb.hasUserChange());
    // A failed save neither creates nor removes the target: /docs/new.txt stays absent, and kDoc
    // stays present.
    ASSERT_EQ(after != nullptr, existed);
    if (after) {
        // The kind is compared as well as the bytes, so a save that put a plain file in place of a
        // device, fifo or link is caught even if the bytes happen to match.
        EXPECT_EQ(int(after->kind), int(before.kind));
        EXPECT_EQ(after->bytes, before.bytes);
    }
}

// The last row sets no fault and shows that Save As to a new name works, so the refusals above it
// come from their setup. Row names become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveFaults,
    ::testing::Values(
        SaveCase{"disk_full", [](MemoryFileStore &s) { s.fault = Fault::NoSpace; }, kDoc, false},
        SaveCase{"rename_refused", [](MemoryFileStore &s) { s.fault = Fault::RenameRefused; }, kDoc, false},
        SaveCase{"read_only_file", [](MemoryFileStore &s) { s.addFile(kDoc, "old\n", false); }, kDoc, false},
        // Fault guarded: a writable file in a folder that refuses new files
        // was never saved. It is written in place.
        SaveCase{"folder_refuses_temporary_file", [](MemoryFileStore &s) { s.fault = Fault::FolderRefusesTemporary; },
                 kDoc, true},
        SaveCase{"new_name_where_folder_refuses", [](MemoryFileStore &s) { s.fault = Fault::FolderRefusesTemporary; },
                 QStringLiteral("/docs/new.txt"), false},
        SaveCase{"missing_folder", [](MemoryFileStore &) {}, QStringLiteral("/nowhere/new.txt"), false},
        SaveCase{"a_folder_of_that_name", [](MemoryFileStore &s) { s.addFolder(QStringLiteral("/docs/sub")); },
                 QStringLiteral("/docs/sub"), false},
        SaveCase{"device", [](MemoryFileStore &s) { s.addNode(QStringLiteral("/docs/dev"), Kind::Device); },
                 QStringLiteral("/docs/dev"), false},
        SaveCase{"fifo", [](MemoryFileStore &s) { s.addNode(QStringLiteral("/docs/fifo"), Kind::Fifo); },
                 QStringLiteral("/docs/fifo"), false},
        SaveCase{"link_to_a_device",
                 [](MemoryFileStore &s) {
                     s.addNode(QStringLiteral("/docs/dev"), Kind::Device);
                     // The link is the target, so the comparison looks at the link's own entry: it
                     // must still be a link after the refused save.
                     s.addLink(QStringLiteral("/docs/link"), QStringLiteral("/docs/dev"));
                 },
                 QStringLiteral("/docs/link"), false},
        SaveCase{"dangling_link",
                 [](MemoryFileStore &s) { s.addLink(QStringLiteral("/docs/link"), QStringLiteral("/docs/gone")); },
                 QStringLiteral("/docs/link"), false},
        SaveCase{"new_name", [](MemoryFileStore &) {}, QStringLiteral("/docs/new.txt"), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaveThroughALink, ReplacesTheFileItNamesAndKeepsTheLink)
{
    StoreViewer v;
    // Added before start(), because the document is loaded through the link.
    v.store.addLink(QStringLiteral("/docs/link"), kDoc);
    v.start(QStringLiteral("/docs/link"));
    v.w->tb.typeText(QStringLiteral("new "));
    v.w->fileMenuClick(FileItem::Save);
    EXPECT_EQ(v.store.bytes(kDoc), QByteArray("new old\n"));
    // entry() returns the link itself, not the file it leads to. A save that renamed its new file
    // over the link would leave a plain file here and "old\n" in kDoc.
    EXPECT_EQ(int(v.store.entry(QStringLiteral("/docs/link"))->kind), int(Kind::Link));
}

// Fault guarded: a read interrupted by a signal was taken for an unreadable
// file, and the document came up empty.
TEST(LoadFaults, AnInterruptedReadIsTriedAgain)
{
    StoreViewer v;
    // Set before start() so that the interruption meets the first load. The whole text must arrive
    // and the load must not be marked as failed.
    v.store.fault = Fault::ReadInterrupted;
    v.start(kDoc);
    EXPECT_EQ(v.w->tb.text(), QStringLiteral("old\n"));
    EXPECT_FALSE(v.w->tb.lastLoadFailed());
}

TEST(LoadFaults, AFailingReadLeavesTheTextAsItWas)
{
    StoreViewer v;
    v.store.addFile(QStringLiteral("/docs/other.txt"), "other text\n");
    v.start(kDoc);
    v.w->tb.typeText(QStringLiteral("typed "));
    // Set only after kDoc has loaded and been edited, so the read of other.txt is the one that
    // fails.
    v.store.fault = Fault::ReadFails;
    // Only the dialog gets an answer. The question about the unsaved text finds none queued, which
    // counts as No, so Open goes on to the failing read.
    v.host.dialogAnswers.push_back(QStringLiteral("/docs/other.txt"));

    v.w->fileMenuClick(FileItem::Open);

    EXPECT_EQ(v.w->tb.text(), QStringLiteral("typed old\n"));
    EXPECT_TRUE(v.w->tb.lastLoadFailed());
    // Answering No gives up the text only if another one replaces it. As the read failed, the
    // typed text is still in the box and must still be asked about later.
    EXPECT_TRUE(v.w->tb.hasUserChange()); // still unsaved
}

TEST(PlacementFaults, EachFailedPlacementFileIsReportedAndTheHolderKeepsItsText)
{
    StoreViewer v;
    v.start(QString());
    // Starting comes first, so only the placement files meet the full disk.
    v.store.fault = Fault::NoSpace;
    v.w->window.setLeft(300);
    v.w->optionsMenuClick(OptionsItem::SaveWindowPosition);
    EXPECT_EQ(v.w->leftpos.text(), QStringLiteral("300"));
    // Two messages, left before top: a failure on the first file does not stop the attempt on the
    // second.
    EXPECT_EQ(v.host.messages,
              QStringList({failed(QStringLiteral("/app/leftpos.cfg")), failed(QStringLiteral("/app/toppos.cfg"))}));
    // The failed write leaves no empty or partial file behind.
    EXPECT_FALSE(v.store.entry(QStringLiteral("/app/leftpos.cfg")));
}

// --- The user-change flag ---

TEST(UserChange, OnlyTheUsersEditsCountUntilTheTextIsSetLoadedOrSaved)
{
    StoreViewer v;
    v.start(kDoc);
    TextBox &tb = v.w->tb;
    EXPECT_FALSE(tb.hasUserChange());
    // The text passed is the one already in the box, so only a difference in the text, not the
    // call itself, may raise the flag.
    tb.setTextFromUser(tb.text(), 2, 1); // the caret moved: no change
    EXPECT_FALSE(tb.hasUserChange());
    tb.setTextFromUser(QStringLiteral("old!\n"), 4, 0);
    EXPECT_TRUE(tb.hasUserChange());
    v.w->fileMenuClick(FileItem::Save);
    EXPECT_FALSE(tb.hasUserChange());

    // The flag has to be raised again before each step, or the check after it would pass without
    // proving anything. No answer is queued for the question, so the typed "x" is dropped.
    tb.typeText(QStringLiteral("x"));
    v.w->fileMenuClick(FileItem::NewTextFile);
    EXPECT_FALSE(tb.hasUserChange());

    tb.typeText(QStringLiteral("x"));
    v.host.dialogAnswers.push_back(kDoc);
    v.w->fileMenuClick(FileItem::Open);
    EXPECT_FALSE(tb.hasUserChange());
}

TEST(UserChange, TypingReplacesTheSelectionAndTheCaretFollows)
{
    StoreViewer v;
    v.start(kDoc);
    // Selects the "l" of "old\n". The typed character takes two UTF-16 units, so the caret goes
    // from 1 to 1 + 2 = 3, not to 2.
    v.w->tb.setSelStart(1);
    v.w->tb.setSelLength(1);
    v.w->tb.typeText(QStringLiteral("\U0001F600"));
    EXPECT_EQ(v.w->tb.text(), QStringLiteral("o\U0001F600d\n"));
    EXPECT_EQ(v.w->tb.selStart(), 3);
    EXPECT_EQ(v.w->tb.selLength(), 0);
}

// --- The question before the end ---

const QString kQuestion = QStringLiteral("The text has changed. Save it before the program ends?");

// Every way the user ends the program.
const std::pair<const char *, std::function<void(MainWindow &)>> kEnders[] = {
    {"quit", [](MainWindow &w) { w.fileMenuClick(FileItem::Quit); }},
    {"ctrl_q", [](MainWindow &w) { w.shortcut(QStringLiteral("Ctrl+Q")); }},
    {"esc_in_text_box", [](MainWindow &w) { w.tbKeyDown(kKeyEsc); }},
    {"esc_on_window", [](MainWindow &w) { w.formKeyDown(kKeyEsc); }},
    {"right_button", [](MainWindow &w) { w.tbMouseUp(kRightButton); }},
    {"close_box", [](MainWindow &w) { w.unload(); }},
};

struct EndCase {
    const char *name;
    bool typed;                 // an unsaved change
    QString document;           // the command line
    // Without a value nothing is queued, which the host treats as No.
    std::optional<Answer> answer;
    // May be empty, written as {} in the table, and is therefore tested before it is called.
    std::function<void(StoreViewer &)> setUp;
    bool ended;
    QStringList messages;
    QByteArray docBytes;        // kDoc afterwards
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndQuestion : public ::testing::TestWithParam<EndCase> {};

// Fault guarded: typed text that was never saved was lost without a word
// when the program ended.
TEST_P(EndQuestion, EveryWayOfEndingAsksFirstWithAnUnsavedChange)
{
    const EndCase &c = GetParam();
    // Each way of ending gets a new viewer, since an ended program or a used-up answer would spoil
    // the next round.
    for (const auto &[ender, end] : kEnders) {
        SCOPED_TRACE(ender);
        StoreViewer v;
        v.start(c.document);
        if (c.typed)
            v.w->tb.typeText(QStringLiteral("new "));
        // The row without a change queues Cancel on purpose: if the question were asked after all,
        // the program would stay open and the row would fail.
        if (c.answer)
            v.host.questionAnswers.push_back(*c.answer);
        if (c.setUp)
            c.setUp(v);

        end(*v.w);

        // The window's own state and the host's must agree, so a window that counts as ended
        // without the host ending, or the reverse, is caught.
        EXPECT_EQ(v.w->ended(), c.ended);
        EXPECT_EQ(v.host.ended, c.ended);
        EXPECT_EQ(v.host.messages, c.messages);
        EXPECT_EQ(v.store.bytes(kDoc), c.docBytes);
        // Only the start is compared because the rows differ: the text is "new old\n" on kDoc but
        // just "new " when untitled.
        if (!c.ended) {
            EXPECT_TRUE(v.w->tb.text().startsWith(QStringLiteral("new ")));
        }
    }
}

// Yes ends the program only if the save succeeds. On an untitled text it needs a path: with kDoc
// queued, "new " overwrites "old\n" there; with no path queued the dialog counts as cancelled, and
// the program stays open without a further message.
INSTANTIATE_TEST_SUITE_P(
    Table, EndQuestion,
    ::testing::Values(
        EndCase{"no_change_ends_at_once", false, kDoc, Answer::Cancel, {}, true, {}, "old\n"},
        EndCase{"no_ends_unsaved", true, kDoc, Answer::No, {}, true, {kQuestion}, "old\n"},
        EndCase{"nothing_queued_is_no", true, kDoc, std::nullopt, {}, true, {kQuestion}, "old\n"},
        EndCase{"cancel_goes_back", true, kDoc, Answer::Cancel, {}, false, {kQuestion}, "old\n"},
        EndCase{"yes_saves_then_ends", true, kDoc, Answer::Yes, {}, true, {kQuestion}, "new old\n"},
        EndCase{"yes_on_untitled_asks_for_a_path", true, QString(), Answer::Yes,
                [](StoreViewer &v) { v.host.dialogAnswers.push_back(kDoc); }, true, {kQuestion}, "new "},
        EndCase{"yes_then_cancelled_dialog_goes_back", true, QString(), Answer::Yes, {}, false, {kQuestion}, "old\n"},
        EndCase{"yes_then_failed_save_goes_back", true, kDoc, Answer::Yes,
                [](StoreViewer &v) { v.store.fault = Fault::NoSpace; }, false, {kQuestion, failed(kDoc)}, "old\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- The question before a text is replaced ---

const QString kReplaceQuestion = QStringLiteral("The text has changed. Save it before it is replaced?");
const QString kOther = QStringLiteral("/docs/other.txt");
// The same bytes go to the disk and to the store, so either source gives the same guide.
const QByteArray kGuideBytes("@database x\n@node main\nguide\n@endnode\n");

// A guide on disk, since guides are read through the file system, not the
// store; the store holds the same bytes under the same path.
const QString &guidePath()
{
    // Made on the first call and kept until the test program exits, so all rows share one file and
    // the returned reference stays valid. The folder comes first because the path is written
    // inside it.
    static const test::Scratch folder;
    static const QString path = folder.write(QStringLiteral("other.guide"), kGuideBytes);
    return path;
}

// Every way another document replaces the text; each queues what it needs.
const std::pair<const char *, std::function<void(StoreViewer &)>> kReplacers[] = {
    {"new_text_file", [](StoreViewer &v) { v.w->fileMenuClick(FileItem::NewTextFile); }},
    {"open_text",
     [](StoreViewer &v) {
         // Goes to the front because a row's setUp may already have queued a path for saving.
         // Open's dialog comes first, then the question, then the save dialog: the queue is
         // kOther, then kDoc.
         v.host.dialogAnswers.push_front(kOther);
         v.w->fileMenuClick(FileItem::Open);
     }},
    {"open_guide",
     [](StoreViewer &v) {
         v.host.dialogAnswers.push_front(guidePath());
         v.w->fileMenuClick(FileItem::Open);
     }},
    {"drop_text", [](StoreViewer &v) { v.w->fileDropped(kOther); }},
    {"drop_guide", [](StoreViewer &v) { v.w->fileDropped(guidePath()); }},
};

struct ReplaceCase {
    const char *name;
    bool typed;                 // an unsaved change
    QString document;           // the command line
    std::optional<Answer> answer;
    std::function<void(StoreViewer &)> setUp;
    // False means that text, title, file name and change flag must all be as they were.
    bool replaced;              // the other document took the text's place
    QStringList messages;
    QByteArray docBytes;        // kDoc afterwards
};

void PrintTo(const ReplaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplaceQuestion : public ::testing::TestWithParam<ReplaceCase> {};

// Fault guarded: typed text was thrown away without a word when New text
// file, Open or a dropped file put another document in its place.
TEST_P(ReplaceQuestion, EveryWayOfReplacingAsksFirstWithAnUnsavedChange)
{
    const ReplaceCase &c = GetParam();
    for (const auto &[replacer, replace] : kReplacers) {
        SCOPED_TRACE(replacer);
        StoreViewer v;
        // Both replacement documents are stored for every round, whether or not the replacer uses
        // them. Their contents differ from all the typed texts, so a changed box proves the
        // replacement.
        v.store.addFile(kOther, "other\n");
        v.store.addFile(guidePath(), kGuideBytes);
        v.start(c.document);
        // Taken before the typing and the attempt, as the title to return to when the replacement
        // is called off.
        const QString title = v.w->window.caption();
        if (c.typed)
            v.w->tb.typeText(QStringLiteral("new "));
        // Whatever the box holds just before the attempt. In the row without typing this is the
        // plain document, which must be replaced as well.
        const QString typedText = v.w->tb.text();
        if (c.answer)
            v.host.questionAnswers.push_back(*c.answer);
        if (c.setUp)
            c.setUp(v);

        replace(v);

        EXPECT_EQ(v.host.messages, c.messages);
        EXPECT_EQ(v.store.bytes(kDoc), c.docBytes);
        EXPECT_TRUE(v.host.dialogAnswers.empty()); // every queued dialog was asked
        EXPECT_FALSE(v.w->ended());
        if (c.replaced) {
            EXPECT_NE(v.w->tb.text(), typedText);
            EXPECT_FALSE(v.w->tb.hasUserChange());
        } else {
            EXPECT_EQ(v.w->tb.text(), typedText);
            EXPECT_TRUE(v.w->tb.hasUserChange());
            EXPECT_EQ(v.w->window.caption(), title);
            // An untitled text must not pick up a name from the dialog that was cancelled or from
            // the document that was not opened.
            EXPECT_EQ(v.w->vars.thefilename, c.document.isEmpty() ? QString() : c.document);
            EXPECT_TRUE(v.w->tb.visible());
        }
    }
}

// The cancelled save dialog is queued as an explicit empty path. The test requires an empty queue
// at the end, so this also proves that the dialog was shown, which leaving the queue empty would
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceQuestion,
    ::testing::Values(
        ReplaceCase{"no_change_replaces_at_once", false, kDoc, Answer::Cancel, {}, true, {}, "old\n"},
        ReplaceCase{"no_replaces_unsaved", true, kDoc, Answer::No, {}, true, {kReplaceQuestion}, "old\n"},
        ReplaceCase{"nothing_queued_is_no", true, kDoc, std::nullopt, {}, true, {kReplaceQuestion}, "old\n"},
        ReplaceCase{"cancel_changes_nothing", true, kDoc, Answer::Cancel, {}, false, {kReplaceQuestion}, "old\n"},
        ReplaceCase{"yes_saves_then_replaces", true, kDoc, Answer::Yes, {}, true, {kReplaceQuestion}, "new old\n"},
        ReplaceCase{"yes_on_untitled_asks_for_a_path", true, QString(), Answer::Yes,
                    [](StoreViewer &v) { v.host.dialogAnswers.push_back(kDoc); }, true, {kReplaceQuestion}, "new "},
        ReplaceCase{"yes_then_cancelled_dialog_changes_nothing", true, QString(), Answer::Yes,
                    [](StoreViewer &v) { v.host.dialogAnswers.push_back(QString()); }, false, {kReplaceQuestion},
                    "old\n"},
        ReplaceCase{"yes_then_failed_save_changes_nothing", true, kDoc, Answer::Yes,
                    [](StoreViewer &v) { v.store.fault = Fault::NoSpace; }, false, {kReplaceQuestion, failed(kDoc)},
                    "old\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// A picture takes the view but not the text: the typed change stays for
// later, and nothing is asked.
TEST(ReplaceQuestionPicture, OpeningAPictureAsksNothingAndKeepsTheText)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "drop" : "open");
        StoreViewer v;
        v.start(kDoc);
        v.w->tb.typeText(QStringLiteral("new "));
        // If the question were asked, this Cancel would be used up and the picture held back, so
        // both the view and the queue size would show it.
        v.host.questionAnswers.push_back(Answer::Cancel);
        if (dropped) {
            // The store has no such file. The ending alone makes it a picture, which is enough to
            // switch the view.
            v.w->fileDropped(QStringLiteral("/docs/red.bmp"));
        } else {
            v.host.dialogAnswers.push_back(QStringLiteral("/docs/red.bmp"));
            v.w->fileMenuClick(FileItem::Open);
        }
        EXPECT_TRUE(v.host.messages.isEmpty());
        EXPECT_FALSE(v.w->tb.visible());
        EXPECT_EQ(v.w->tb.text(), QStringLiteral("new old\n"));
        EXPECT_TRUE(v.w->tb.hasUserChange());
        EXPECT_EQ(v.host.questionAnswers.size(), 1u); // still queued
    }
}

} // namespace
