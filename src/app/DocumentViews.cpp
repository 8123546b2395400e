#include "app/DocumentViews.h"

#include "app/MainWindowModel.h"
#include "app/ViewSets.h"

#include <QDir>
#include <QFileInfo>

namespace glimmet {

const QString kTooLargeToOpen = QStringLiteral("The file is too large to open: ");

namespace {

// Whether the last characters of `path` are `ending`, letter case ignored.
bool endsWithUpper(const QString &path, QStringView ending)
{
    if (path.size() < ending.size())
        return false;
    return findIgnoringCase(QStringView(path).right(ending.size()), ending, 0) == 0;
}

// Picture file name endings that both startup and Open take: the formats the
// picture loader reads beside JPG, GIF and BMP, and the Amiga IFF ILBM names.
constexpr QStringView kDottedPictureEndings[] = {
    u".PNG", u".JPEG", u".JPE", u".WEBP", u".ICO", u".TIF", u".TIFF", u".IFF", u".ILBM", u".LBM",
};

bool hasDottedPictureEnding(const QString &path)
{
    for (QStringView ending : kDottedPictureEndings) {
        if (endsWithUpper(path, ending))
            return true;
    }
    return false;
}

} // namespace

DocumentKind documentKind(const QString &path, PictureEndings endings)
{
    if (endsWithUpper(path, u"GUIDE"))
        return DocumentKind::Guide;
    if (endsWithUpper(path, u"JPG") || endsWithUpper(path, u"GIF") || endsWithUpper(path, u"BMP"))
        return DocumentKind::Picture;
    if (hasDottedPictureEnding(path))
        return DocumentKind::Picture;
    if (endings == PictureEndings::Startup && endsWithUpper(path, u"CUR"))
        return DocumentKind::Picture;
    return DocumentKind::Text;
}

void showPictureView(MainWindowModel &w, const QString &path, void (*menuSet)(MainWindowModel &))
{
    if (std::shared_ptr<const Picture> picture = w.platform.pictures.load(path))
        w.Image1.setPicture(std::move(picture));
    w.tb.setVisible(false);
    w.Image1.setVisible(true);
    w.Frame1.setVisible(true);
    menuSet(w);
    w.Label1.setVisible(false);
    w.sb.setVisible(false);
    w.Frame2.setVisible(false);
}

QString documentOnView(const MainWindowModel &w)
{
    if (w.Image1.visible() && w.Image1.picture())
        return w.Image1.picture()->path();
    if (w.tb.visible() || w.Image1.visible())
        return w.vars.thefilename;
    return w.state.docfile.isEmpty() ? w.state.guidefile : w.state.docfile;
}

QString openDialogStart(const MainWindowModel &w)
{
    const QString path = documentOnView(w);
    return path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
}

QString saveDialogStart(const MainWindowModel &w)
{
    const QString &path = w.vars.thefilename;
    return path.isEmpty() ? QDir::homePath() : QFileInfo(path).absoluteFilePath();
}

void loadDocument(MainWindowModel &w, const QString &path)
{
    // A guide's nodes are read from its text decoded whole (TextFile), which
    // takes files up to TextFile::kMaxTextBytes; a text opens at any size.
    const bool guide = documentKind(path, PictureEndings::Open) == DocumentKind::Guide;
    const qint64 maxBytes = guide ? TextFile::kMaxTextBytes : TextBox::kAnySize;
    if (!w.tb.loadFile(w.platform.store, path, maxBytes) && w.tb.lastLoadTooLarge())
        w.platform.messages.show(kTooLargeToOpen + path);
}

void showTextView(MainWindowModel &w)
{
    w.Image1.setPicture(w.Image2.picture());
    w.tb.setVisible(true);
    w.Image1.setVisible(false);
    w.Frame1.setVisible(false);
    applyTextSet(w);
    w.sb.setVisible(false);
    w.Frame2.setVisible(false);
    w.Label1.setVisible(false);
    for (Button &b : w.CmdBtn)
        b.setVisible(false);
}

} // namespace glimmet
