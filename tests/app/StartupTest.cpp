// The load handler: cleaning the command line, the kind of a document, and
// the state each kind leaves behind.
#include "AppTestSupport.h"
#include "app/DocumentViews.h"
#include "app/Startup.h"
#include "page/History.h"

#include <gtest/gtest.h>

using namespace glimmet;
using glimmet::test::Scratch;
using glimmet::test::docTitle;
using glimmet::test::kUntitled;
using glimmet::test::shownItems;

namespace {

// --- Cleaning the command line ---

struct CleanCase {
    const char *commandLine;
    const char *path;
};

class CleanCommandLine : public ::testing::TestWithParam<CleanCase> {};

// The table fixes the order of the removals: one trailing blank goes first, then one quote at each
// end. So "/a.txt" in quotes with a blank after it loses all three, while a, blank, quote loses
// only the quote, because the blank was not last when blanks were tested.
TEST_P(CleanCommandLine, RemovesAtMostOneCharacterPerTest)
{
    EXPECT_EQ(cleanCommandLine(QString::fromUtf8(GetParam().commandLine)), QString::fromUtf8(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleanCommandLine,
    ::testing::Values(CleanCase{"", ""},
                      CleanCase{"/docs/a.txt", "/docs/a.txt"},
                      CleanCase{"\"/My Files/a.txt\"", "/My Files/a.txt"},
                      CleanCase{"\"/My Files/a.txt\" ", "/My Files/a.txt"},
                      CleanCase{"/a.txt  ", "/a.txt "},    // only one blank goes
                      CleanCase{"\"\"", ""},
                      CleanCase{"\"", ""},
                      CleanCase{"\"a.txt", "a.txt"},
                      CleanCase{"a.txt\"", "a.txt"},
                      CleanCase{"a \"", "a "},             // the quote goes, the blank before it stays
                      CleanCase{"a.txt\"  ", "a.txt\" "},  // after one blank, a blank still ends it
                      CleanCase{" a.txt", " a.txt"},       // leading blanks stay
                      CleanCase{"\"\"a\"\"", "\"a\""}));

// --- Kinds ---

struct KindCase {
    const char *path;
    // The expected kind under the startup set of picture endings; the next field is the one under
    // the Open set. In these tables only .cur rows differ.
    DocumentKind atStartup;
    DocumentKind withOpen;
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, DecidedByTheEndOfThePath)
{
    const QString path = QString::fromUtf8(GetParam().path);
    // The kinds are compared as int so that a failure prints numbers, and the path is added to
    // tell which row failed.
    EXPECT_EQ(int(documentKind(path, PictureEndings::Startup)), int(GetParam().atStartup)) << GetParam().path;
    EXPECT_EQ(int(documentKind(path, PictureEndings::Open)), int(GetParam().withOpen)) << GetParam().path;
}

// One-letter names keep each row of the tables below short: path, kind at startup, kind with Open.
constexpr DocumentKind T = DocumentKind::Text, P = DocumentKind::Picture, G = DocumentKind::Guide;

// In this group the ending needs no dot: "xbmp" and even "bmp" are pictures, while "mp" is too
// short. Nothing is trimmed here, so the blank at the end of "a.jpg " makes it a text.
INSTANTIATE_TEST_SUITE_P(
    Table, Kinds,
    ::testing::Values(KindCase{"", T, T}, KindCase{"a.txt", T, T}, KindCase{"notes.Guide", G, G},
                      KindCase{"myguide", G, G}, KindCase{"GUIDE", G, G}, KindCase{"uide", T, T},
                      KindCase{"a.guide.txt", T, T}, KindCase{"x.jpg", P, P},
                      KindCase{"X.GIF", P, P}, KindCase{"x.Bmp", P, P}, KindCase{"xbmp", P, P},
                      KindCase{"bmp", P, P}, KindCase{"mp", T, T}, KindCase{"arrow.cur", P, T},
                      KindCase{"ARROW.CUR", P, T}, KindCase{"a.jpg ", T, T}));

// The endings that need their dot, in both sets, any letter case.
INSTANTIATE_TEST_SUITE_P(
    DottedPictureEndings, Kinds,
    ::testing::Values(KindCase{"a.png", P, P}, KindCase{"A.PNG", P, P}, KindCase{"image.jpeg", P, P},
                      KindCase{"x.JPE", P, P}, KindCase{"x.WebP", P, P}, KindCase{"favicon.ico", P, P},
                      KindCase{"scan.tif", P, P}, KindCase{"scan.Tiff", P, P}, KindCase{"amiga.iff", P, P},
                      KindCase{"amiga.ILBM", P, P}, KindCase{"amiga.lbm", P, P}, KindCase{".lbm", P, P},
                      KindCase{"png", T, T}, KindCase{"xpng", T, T}, KindCase{"tiff", T, T},
                      KindCase{"a.jpeg.txt", T, T}, KindCase{"a.png ", T, T}, KindCase{"a.pn", T, T},
                      KindCase{"a.iff.guide", G, G}, KindCase{"iff", T, T}, KindCase{"a.if", T, T}));

// --- The load handler ---

class Startup : public test::DocumentTest {};

TEST_F(Startup, TextFileBetweenQuotesWithTrailingBlank)
{
    const QString path = docs.write(QStringLiteral("My Notes.txt"), "one\r\ntwo\r\n");
    // The quotes and the blank must be gone from every place that keeps the path, and the CRLF
    // line ends from the text shown.
    v.start(QLatin1Char('"') + path + QStringLiteral("\" "));

    EXPECT_EQ(w.state.docfile, path);
    EXPECT_EQ(w.vars.thefilename, path);
    EXPECT_EQ(w.window.caption(), docTitle(path));
    EXPECT_EQ(w.tb.text(), QStringLiteral("one\ntwo\n"));
    EXPECT_TRUE(w.state.guidefile.isEmpty());
    EXPECT_EQ(w.List1.count(), 0);
    EXPECT_EQ(test::shownView(w), test::kTextView); // the menus as designed
}

TEST_F(Startup, PreparesThePageAndTheState)
{
    // Values left over on purpose: without them, the empty list and zero counts below could simply
    // be what a new window has, and would not prove that loading resets them.
    w.List1.append(QStringLiteral("@NODE Main"));
    w.state.linecount = 7;
    w.state.linkcount = 3;
    v.start(QString());

    EXPECT_EQ(w.List1.count(), 0);
    EXPECT_EQ(w.List1.position(), -1);
    EXPECT_EQ(w.Label1.height(), 100000.0f);
    EXPECT_EQ(w.Label1.top(), 475.0f); // the page origin as designed
    EXPECT_TRUE(w.state.fso);
    EXPECT_EQ(w.state.linecount, 0);
    EXPECT_EQ(w.state.linkcount, 0);
    EXPECT_TRUE(w.state.nodeguard);
}

TEST_F(Startup, EmptyCommandLineIsAnUntitledEmptyText)
{
    v.start(QString());
    EXPECT_EQ(w.window.caption(), kUntitled);
    EXPECT_TRUE(w.state.docfile.isEmpty());
    EXPECT_TRUE(w.vars.thefilename.isEmpty());
    EXPECT_TRUE(w.tb.text().isEmpty());
    EXPECT_TRUE(w.tb.visible());
}

TEST_F(Startup, TwoQuotesAloneGiveAnEmptyDocumentTitle)
{
    v.start(QStringLiteral("\"\""));
    // An empty command line gives the untitled caption, but two quotes give a document title with
    // an empty path. The line is empty only after cleaning, so the choice cannot rest on the
    // cleaned path alone.
    EXPECT_EQ(w.window.caption(), docTitle(QString()));
    EXPECT_TRUE(w.vars.thefilename.isEmpty());
    EXPECT_TRUE(w.tb.visible());
}

TEST_F(Startup, PathsThatNameNoReadableFileShowAnEmptyBoxTitledWithThePath)
{
    // The file really exists, so the row with two blanks fails to open it only because of the
    // blank that stays in the path.
    const QString existing = docs.write(QStringLiteral("a.txt"), "text");
    const struct {
        QString commandLine;
        QString path;
    } cases[] = {
        {docs.path(QStringLiteral("missing.txt")), docs.path(QStringLiteral("missing.txt"))},
        {docs.folder(), docs.folder()},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero")},
        // Two blanks: one is removed, the path keeps the other and names no file.
        {existing + QStringLiteral("  "), existing + QStringLiteral(" ")},
    };
    for (const auto &c : cases) {
        // A viewer for each case, so an empty box cannot be a leftover from the case before.
        test::Viewer viewer(appDir.folder());
        // Reading /dev/zero never reaches an end, so a start that treated it as an ordinary file
        // would not come back.
        viewer.start(c.commandLine);
        EXPECT_EQ(viewer.w->state.docfile, c.path);
        EXPECT_EQ(viewer.w->window.caption(), docTitle(c.path)) << c.path.toStdString();
        EXPECT_EQ(viewer.w->vars.thefilename, c.path);
        EXPECT_TRUE(viewer.w->tb.text().isEmpty());
        EXPECT_TRUE(viewer.w->tb.visible());
    }
}

TEST_F(Startup, PictureGetsThePictureViewAndItsMenus)
{
    const QString path = docs.write(QStringLiteral("red.bmp"), test::tinyBmp());
    v.start(path);

    // Asserted, not just expected, because the next line follows the pointer.
    ASSERT_TRUE(w.Image1.picture());
    EXPECT_EQ(w.Image1.picture()->path(), path);
    EXPECT_EQ(w.window.caption(), docTitle(path));
    EXPECT_EQ(w.vars.thefilename, path);
    // Startup records a picture in docfile, whereas opening one later from the menu leaves docfile
    // alone.
    EXPECT_EQ(w.state.docfile, path);
    EXPECT_EQ(test::shownView(w), test::kStartupPictureView);
}

TEST_F(Startup, CursorFileIsAPictureAtStartup)
{
    // The bytes are those of a bitmap, so the picture decodes. Only the ending differs, and at
    // startup it selects the picture view.
    const QString path = docs.write(QStringLiteral("arrow.cur"), test::tinyBmp());
    v.start(path);
    ASSERT_TRUE(w.Image1.picture());
    EXPECT_EQ(w.Image1.picture()->path(), path);
    // Places 0, 1 and 9 are New text file, a separator and Quit; Open, saving and printing are not
    // offered.
    EXPECT_EQ(shownItems(w.mnuFile), QStringLiteral("0,1,9"));
}

TEST_F(Startup, PictureThatDoesNotDecodeShowsAnEmptyFrameTitledWithThePath)
{
    const QString path = docs.write(QStringLiteral("broken.jpg"), "not a picture");
    v.start(path);
    // No earlier picture exists at startup that could stay in the frame, so it is empty, yet name
    // and title are set as for a good picture.
    EXPECT_FALSE(w.Image1.picture());
    EXPECT_TRUE(w.Frame1.visible());
    EXPECT_FALSE(w.tb.visible());
    EXPECT_EQ(w.window.caption(), docTitle(path));
    EXPECT_EQ(w.vars.thefilename, path);
}

TEST_F(Startup, GuideOpensOnItsMainNode)
{
    const QByteArray guide = "@DATABASE t.guide\n@NODE Main \"Top Page\"\nHello\n@ENDNODE\n";
    const QString path = docs.write(QStringLiteral("t.guide"), guide);
    v.start(path);

    EXPECT_EQ(w.tb.text(), QString::fromLatin1(guide)); // the raw text stays in the hidden box
    EXPECT_EQ(w.state.docfile, path);
    EXPECT_EQ(w.vars.thefilename, path);
    EXPECT_EQ(w.state.guidefile, path);
    // Kept with its closing slash, so a file name can be appended directly.
    EXPECT_EQ(w.state.guidedir, docs.folder() + QLatin1Char('/'));
    // Opening a guide on an empty history leaves two entries for the main node, and the position
    // is on the second, index 1. Code that counts entries or steps back must allow for the pair.
    EXPECT_EQ(w.List1.entries(), (QStringList{QStringLiteral("@NODE Main"), QStringLiteral("@NODE Main")}));
    EXPECT_EQ(w.List1.position(), 1);
    // The part in brackets is the quoted title from the node's header line, not the node name
    // Main.
    EXPECT_EQ(w.window.caption(), docTitle(path) + QStringLiteral(" - [ Top Page ]"));
    EXPECT_FALSE(w.Image1.visible());
    EXPECT_FALSE(w.Frame1.visible());
    EXPECT_TRUE(w.state.nodeguard);
}

TEST_F(Startup, GuideThatCannotBeReadEndsInAnUntitledText)
{
    v.start(docs.path(QStringLiteral("missing.guide")));
    // Emptied again after the failure, so no later step takes the missing file for the current
    // guide. The path itself remains in docfile and thefilename.
    EXPECT_TRUE(w.state.guidefile.isEmpty());
    EXPECT_EQ(w.vars.thefilename, w.state.docfile);
    EXPECT_TRUE(w.tb.visible());
    // One failure gives one message, even though several steps of the load depend on the guide.
    EXPECT_EQ(v.host.messages.size(), 1);
}

TEST_F(Startup, EndsWithTheStartupTextStyle)
{
    v.start(QString());
    EXPECT_EQ(w.tb.font(), (FontModel{QStringLiteral("Fixedsys"), 9, 0, false}));
    // 95 % of the outer width 11835 + 120.
    EXPECT_EQ(w.tb.rightMargin(), 11357.25f);
    // The folder is passed in without a closing slash, and loading adds it.
    EXPECT_EQ(w.vars.AppPath, appDir.folder() + QLatin1Char('/'));
}

} // namespace
