// The desktop platform's services: file filters, printing, the program's
// folder, the picture loader and the playing of an animation.
#include "platform/StringSpans.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/PictureView.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/SpansMimeData.h"
#include "platform/qt/TextPrinter.h"
#include "DesktopFixture.h"
#include "PictureSamples.h"
#include "support/PictureBytes.h"
#include "support/Viewer.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QMovie>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

TEST(FileFilter, PairsBecomeNameFiltersInTheirOrder)
{
    struct Row {
        const char *filter;
        QStringList expected;
    };
    const Row rows[] = {
        {"All Files (*.*)|*.*|Text Files(*.txt)|*.txt|Amiga Guide (*.guide)|*.guide|"
         "Pictures (*.jpg;*.gif;*.bmp)|*.jpg;*.gif;*.bmp",
         {"All Files (*.*) (*)", "Text Files(*.txt) (*.txt)", "Amiga Guide (*.guide) (*.guide)",
          "Pictures (*.jpg;*.gif;*.bmp) (*.jpg *.gif *.bmp)"}},
        {"", {}},
        {"Logs|", {"Logs (*)"}},
        {"|*.txt", {"*.txt (*.txt)"}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(toNameFilters(QString::fromLatin1(r.filter)), r.expected) << r.filter;
}

TEST(TextPrinterTest, PrintsTheWholeTextOnAsManyPagesAsItNeeds)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Scratch scratch;
    const QString pdf = scratch.path(QStringLiteral("out.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    TextPrinter textPrinter(std::move(printer));
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("line %1 of the document\n").arg(i);
    ASSERT_TRUE(textPrinter.printText(text));

    QProcess p;
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QLatin1String("line 1 of the document")));
    EXPECT_TRUE(out.contains(QLatin1String("line 200 of the document")));
    EXPECT_GE(out.count(QLatin1Char('\f')), 2) << "several pages";
}

QString poppler(const char *tool)
{
    return QStandardPaths::findExecutable(QLatin1String(tool));
}

// A PDF file's pages as small grey pictures (PGM files' bytes), in order;
// empty when the file could not be read.
QList<QByteArray> renderedPages(const QString &pdf)
{
    QProcess render;
    const QString prefix = pdf + QStringLiteral("-page");
    render.start(poppler("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-gray"), pdf, prefix});
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {};
    const QFileInfo info(pdf);
    QStringList names = QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral("-page*.pgm")});
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b; // page-9 before page-10
    });
    QList<QByteArray> pages;
    for (const QString &name : names)
        pages.append(Scratch::read(info.absolutePath() + QLatin1Char('/') + name));
    return pages;
}

std::unique_ptr<TextPrinter> pdfPrinter(const QString &pdf)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return std::make_unique<TextPrinter>(std::move(printer));
}

// Fault guarded: a text printed as it is read in batches must come out on
// the same pages, looking the same, as the whole text laid out as one
// document and printed by Qt: batches cut inside a paragraph, a CR LF
// split between two spans, a paragraph longer than a batch. (The pages are
// compared as pictures: Qt's own print also writes the clipped-off text of
// a paragraph cut by a page break, which no reader of the page sees.)
TEST(TextPrinterTest, PrintsATextReadInSpansOnTheSamePagesAsOneDocument)
{
    if (poppler("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QString many;
    for (int i = 1; i <= 2500; ++i) {
        many += QStringLiteral("line %1 of the document").arg(i);
        many += QString(i % 7, QLatin1Char('x')) + QStringLiteral(" word").repeated(i % 37);
        many += i % 11 == 0 ? QStringLiteral("\r\n") : i % 13 == 0 ? QStringLiteral("\r") : QStringLiteral("\n");
        if (i % 500 == 0)
            many += QStringLiteral("\tlong paragraph %1 ").arg(i).repeated(2000) + QLatin1Char('\n');
    }
    const struct {
        const char *name;
        QString text;
        qint64 span;
    } cases[] = {
        {"many pages in small spans", many, 997},
        {"ends with a line end", QStringLiteral("one\ntwo\n\n"), 2},
        {"empty", QString(), 10},
        {"one paragraph over several batches", QStringLiteral("w ").repeated(int(TextPrinter::kBatchUnits)), 4096},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        const QString streamed = scratch.path(QStringLiteral("streamed.pdf"));
        const QString whole = scratch.path(QStringLiteral("whole.pdf"));
        ASSERT_TRUE(pdfPrinter(streamed)->printSpans(StringSpans(c.text, c.span)));
        const std::unique_ptr<TextPrinter> reference = pdfPrinter(whole);
        const std::unique_ptr<QTextDocument> document = reference->layOut(c.text);
        document->print(&reference->printer());

        const QList<QByteArray> got = renderedPages(streamed);
        const QList<QByteArray> expected = renderedPages(whole);
        EXPECT_EQ(got.size(), document->pageCount());
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype page = 0; page < got.size(); ++page)
            EXPECT_TRUE(got[page] == expected[page]) << "page " << page + 1 << " differs";
    }
}

// A text in spans that counts how often it is read.
class CountedSpans : public StringSpans {
public:
    using StringSpans::StringSpans;
    bool read(qint64 pos, qint64 n, const Sink &sink) const override
    {
        ++reads;
        return StringSpans::read(pos, n, sink);
    }
    mutable int reads = 0;
};

// Fault guarded: copying a large selection made the whole text at once,
// though nothing might ever be pasted. The text is made only when it is
// asked for, each time it is, and the spans go when something else is
// copied.
TEST(ClipboardTest, ATextInSpansIsMadeOnlyWhenPasted)
{
    QtPlatform platform;
    Clipboard &clipboard = platform.platform().clipboard;
    const QString text = QStringLiteral("copied line\n").repeated(5000) + QStringLiteral("\U0001F600 end");
    auto spans = std::make_shared<CountedSpans>(text, 1000);
    const std::weak_ptr<const TextSpans> held = spans;
    clipboard.setTextSpans(spans);
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->hasText());
    EXPECT_EQ(offered->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(spans->reads, 0) << "nothing made before a paste";

    EXPECT_EQ(clipboard.text(), text);
    const int afterPaste = spans->reads;
    EXPECT_GT(afterPaste, 0);
    EXPECT_EQ(offered->data(QStringLiteral("text/plain")), text.toUtf8()); // as another program takes it
    EXPECT_GT(spans->reads, afterPaste) << "made again: nothing of it was kept";
    const int afterBytes = spans->reads;
    EXPECT_TRUE(offered->data(QStringLiteral("text/html")).isEmpty());
    EXPECT_EQ(spans->reads, afterBytes) << "no text made for a format not offered";

    spans.reset();
    EXPECT_FALSE(held.expired()) << "the clipboard holds the spans";
    clipboard.setText(QStringLiteral("something else"));
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(clipboard.text(), QStringLiteral("something else"));
}

// The same offer without a clipboard: what a paste in another program gets.
TEST(ClipboardTest, TheOfferHandsOutPlainTextOnly)
{
    auto spans = std::make_shared<CountedSpans>(QStringLiteral("caf\u00e9 au lait"), 3);
    SpansMimeData offer(spans);
    EXPECT_TRUE(offer.hasFormat(QStringLiteral("text/plain")));
    EXPECT_FALSE(offer.hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_FALSE(offer.hasUrls());
    EXPECT_EQ(offer.made(), 0);
    EXPECT_EQ(offer.text(), QStringLiteral("caf\u00e9 au lait"));
    EXPECT_EQ(offer.data(QStringLiteral("text/plain;charset=utf-8")), QByteArray("caf\xC3\xA9 au lait"));
    EXPECT_GE(offer.made(), 2);
}

TEST(ProgramFolder, IsTheProgramsFolderWhenWritableElseTheConfigFolder)
{
    Scratch scratch;
    EXPECT_EQ(QtPlatform::folderFor(scratch.folder()), QDir::cleanPath(scratch.folder()));

    const QString missing = scratch.path(QStringLiteral("no/such/dir"));
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/glimmet-config-test");
    EXPECT_EQ(QtPlatform::folderFor(missing), "/tmp/glimmet-config-test/glimmet");
    // Fault guarded: installed and run as root, the viewer wrote into /usr/bin.
    EXPECT_EQ(QtPlatform::folderFor(QStringLiteral("/usr/bin")), "/tmp/glimmet-config-test/glimmet");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(QtPlatform::folderFor(missing), QDir::homePath() + "/.config/glimmet");
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

// A 2 x 2 GIF of two frames.
const unsigned char kAnimatedGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00,
    0x02, 0x02, 0x84, 0x51, 0x00, 0x3b};

TEST(PictureLoader, DecodesRegularPictureFilesOnly)
{
    Scratch scratch;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString bmp = scratch.write(QStringLiteral("a.bmp"), encoded(image, "bmp"));
    // A cursor file is an icon file with type 2 (and a hot spot).
    QByteArray cursor = encoded(image.convertToFormat(QImage::Format_ARGB32), "ico");
    ASSERT_GT(cursor.size(), 6);
    cursor[2] = 2;
    const QString cur = scratch.write(QStringLiteral("arrow.cur"), cursor);
    const QString gif = scratch.write(
        QStringLiteral("anim.gif"), QByteArray(reinterpret_cast<const char *>(kAnimatedGif), sizeof kAnimatedGif));
    const QString text = scratch.write(QStringLiteral("notes.jpg"), "not a picture");

    struct Row {
        QString path;
        QSize size; // invalid: no picture
        bool animated;
    };
    const Row rows[] = {
        {bmp, QSize(4, 3), false},
        {cur, QSize(4, 3), false},
        {gif, QSize(2, 2), true},
        {text, QSize(), false},
        {scratch.folder(), QSize(), false},
        {QStringLiteral("/dev/zero"), QSize(), false},
        {scratch.path(QStringLiteral("missing.gif")), QSize(), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        const auto picture = std::dynamic_pointer_cast<const QtPicture>(loadPicture(r.path));
        ASSERT_EQ(picture != nullptr, r.size.isValid());
        if (picture) {
            EXPECT_EQ(picture->image().size(), r.size);
            EXPECT_EQ(picture->animated(), r.animated);
            EXPECT_EQ(picture->path(), r.path);
        }
    }
}

// Pictures whose names are Latin-1 bytes, as Amiga archives unpack them,
// load under those bytes; the format is then told by the content alone.
TEST(PictureLoader, DecodesPicturesWithLatin1Names)
{
    Scratch scratch;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray cursor = encoded(image.convertToFormat(QImage::Format_ARGB32), "ico");
    ASSERT_GT(cursor.size(), 6);
    cursor[2] = 2;
    const struct {
        QByteArray name;
        QByteArray bytes;
        QSize size;
        bool animated;
    } rows[] = {
        {"Bild-\xE4.bmp", encoded(image, "bmp"), QSize(4, 3), false},
        {"Zeiger-\xE4.cur", cursor, QSize(4, 3), false},
        {"Film-\xE4.gif", QByteArray(reinterpret_cast<const char *>(kAnimatedGif), sizeof kAnimatedGif), QSize(2, 2),
         true},
    };
    for (const auto &r : rows) {
        const QByteArray native = QFile::encodeName(scratch.folder()) + '/' + r.name;
        std::ofstream(native.constData(), std::ios::binary).write(r.bytes.constData(), r.bytes.size());
        const QString path = QString::fromLatin1(native);
        SCOPED_TRACE(path.toStdString());
        const auto picture = std::dynamic_pointer_cast<const QtPicture>(loadPicture(path));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().size(), r.size);
        EXPECT_EQ(picture->animated(), r.animated);
        EXPECT_EQ(picture->path(), path);
        std::remove(native.constData());
    }
}

// Fault guarded: a 12000 x 9000 PNG showed a black frame (the image
// reader's allocation limit refused it); a picture bomb must still leave the
// frame empty.
TEST(PictureLoader, ShowsALargePictureAndRefusesAPictureBomb)
{
    Scratch scratch;
    const struct {
        const char *name;
        QByteArray bytes;
        QSize shown; // 0 x 0: the frame stays empty
    } rows[] = {
        {"scan.png", glimmet::test::blackPng(QSize(12000, 9000)), QSize(12000, 9000)},
        {"bomb.png", glimmet::test::pngClaiming(QSize(100000, 100000)), QSize(0, 0)},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = scratch.write(QString::fromLatin1(r.name), r.bytes);
        Desktop d;
        d.start(path);
        const QImage shown = d.window.picture()->currentImage();
        EXPECT_EQ(shown.size(), r.shown);
        EXPECT_EQ(shown.isNull(), r.shown.isEmpty());
    }
}

// The picture control plays an animation from the file's own bytes, also
// when its name is Latin-1.
TEST(PictureImageTest, PlaysAnAnimationWithALatin1Name)
{
    Scratch scratch;
    const QByteArray native = QFile::encodeName(scratch.folder()) + "/Film-\xE4.gif";
    std::ofstream(native.constData(), std::ios::binary)
        .write(reinterpret_cast<const char *>(kAnimatedGif), sizeof kAnimatedGif);
    ImageControl model;
    model.setPicture(loadPicture(QString::fromLatin1(native)));
    ASSERT_TRUE(model.picture());
    PictureImage view(model, nullptr);
    EXPECT_TRUE(view.animating());
    EXPECT_EQ(view.currentImage().size(), QSize(2, 2));
    std::remove(native.constData());
}

// Fails the test on every warning Qt writes while it lives.
class NoWarnings {
public:
    NoWarnings() { previous_ = qInstallMessageHandler(&NoWarnings::handle); }
    ~NoWarnings() { qInstallMessageHandler(previous_); }
    NoWarnings(const NoWarnings &) = delete;
    NoWarnings &operator=(const NoWarnings &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ADD_FAILURE() << "Qt wrote: " << message.toStdString();
    }
    QtMessageHandler previous_ = nullptr;
};

// Fault guarded: a GIF that says "loop forever" played once and stopped on
// its last frame, and each time it should have looped Qt wrote
// "QFSFileEngine::open: No file name specified" (the movie, made on the
// opened file, reopened it by a name it had never been given).
TEST(PictureImageTest, PlaysAnAnimationAsOftenAsItsFileSays)
{
    constexpr int kFrames = 3;
    const struct {
        const char *name;
        std::optional<int> loops; // the file's loop count
        int plays;                // the frames seen, as whole plays; 0: forever
    } rows[] = {
        {"forever.gif", 0, 0},
        {"once-more.gif", 1, 2}, // one repeat after the first play
        {"once.gif", std::nullopt, 1},
    };
    Scratch scratch;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path =
            scratch.write(QString::fromLatin1(r.name), glimmet::test::animatedGif(kFrames, r.loops));
        ImageControl model;
        model.setPicture(loadPicture(path));
        ASSERT_TRUE(model.picture());
        NoWarnings noWarnings;
        PictureImage view(model, nullptr);
        auto *movie = view.findChild<QMovie *>();
        ASSERT_NE(movie, nullptr);
        QList<int> seen{movie->currentFrameNumber()};
        QObject::connect(movie, &QMovie::frameChanged, movie, [&](int frame) { seen.append(frame); });
        QSignalSpy finished(movie, &QMovie::finished);
        // Two loops and a frame of the third, or the end of the last play.
        const int enough = r.plays == 0 ? 2 * kFrames + 1 : r.plays * kFrames;
        for (int waited = 0; waited < 10000 && seen.size() < enough && finished.isEmpty(); waited += 10)
            QTest::qWait(10);
        if (r.plays > 0)
            finished.wait(2000);
        QList<int> expected;
        for (int i = 0; i < enough; ++i)
            expected.append(i % kFrames);
        EXPECT_EQ(seen.mid(0, enough), expected);
        if (r.plays == 0) {
            EXPECT_TRUE(view.animating()) << "still playing after two loops";
            EXPECT_TRUE(finished.isEmpty());
        } else {
            EXPECT_EQ(seen.size(), enough) << "no frame after the last play";
            EXPECT_EQ(finished.size(), 1);
            EXPECT_EQ(qGray(view.currentImage().pixel(0, 0)), (kFrames - 1) % 2 ? 255 : 0)
                << "it stops on its last frame";
        }
    }
}

// Fault guarded: the movie decoded its frames at the image readers' default
// limit, so an animation whose frames need more than 128 MB (a GIF's whole
// logical screen) showed its first frame and then an empty frame.
TEST(PictureImageTest, PlaysFramesLargerThanTheDefaultLimit)
{
    Scratch scratch;
    const QSize screen(7000, 6000); // 168 MB a frame
    const QString path =
        scratch.write(QStringLiteral("poster.gif"), glimmet::test::animatedGif(2, 0, 2, screen));
    ImageControl model;
    model.setPicture(loadPicture(path));
    ASSERT_TRUE(model.picture());
    NoWarnings noWarnings;
    PictureImage view(model, nullptr);
    auto *movie = view.findChild<QMovie *>();
    ASSERT_NE(movie, nullptr);
    QList<QSize> sizes{movie->currentImage().size()};
    QObject::connect(movie, &QMovie::frameChanged, movie, [&] { sizes.append(movie->currentImage().size()); });
    for (int waited = 0; waited < 10000 && sizes.size() < 3; waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(sizes.mid(0, 3), QList<QSize>(3, screen)) << "every frame, into the second loop";
    EXPECT_TRUE(view.animating());
}

} // namespace
} // namespace glimmet::qt::test
