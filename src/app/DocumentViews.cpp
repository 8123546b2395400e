#include "app/DocumentViews.h"

#include "app/MainWindow.h"
#include "app/ViewSets.h"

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

void showPictureView(MainWindow &w, const QString &path, void (*menuSet)(MainWindow &))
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

void loadDocument(MainWindow &w, const QString &path)
{
    if (!w.tb.loadFile(w.platform.store, path) && w.tb.lastLoadTooLarge())
        w.platform.messages.show(kTooLargeToOpen + path);
}

void showTextView(MainWindow &w)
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
