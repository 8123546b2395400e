// Document kinds and the two plain views that the load handler, the Open
// command and New text file enter.
//
// The kind of a document is decided by the end of its path alone, upper-cased
// code unit by code unit: a guide ends in "GUIDE" (no dot needed), a picture
// in "JPG", "GIF" or "BMP" (no dot needed; "CUR" at startup only) or in one
// of ".PNG", ".JPEG", ".JPE", ".WEBP", ".ICO", ".TIF", ".TIFF" and the Amiga
// ".IFF", ".ILBM", ".LBM", a text is every other path, the empty one
// included. The picture loader still decides by the file's content.
#pragma once

#include <QString>

namespace glimmet {

class MainWindowModel;

enum class DocumentKind { Text, Picture, Guide };

// Shown, followed by the path, when a document is too large to be read.
extern const QString kTooLargeToOpen;

// Which picture endings count: startup also takes cursor files, Open does not.
enum class PictureEndings { Startup, Open };

DocumentKind documentKind(const QString &path, PictureEndings endings);

// The path of the document on view: the picture shown (else the text's
// file name) in the picture view, the text's file name in the text view,
// the file of the guide page (docfile, else guidefile) in the guide view.
// Empty for an untitled text.
QString documentOnView(const MainWindowModel &w);
// Where the file dialogs start: Open in the folder of the document on view,
// Save As with the text's file name filled in; both in the user's home
// folder for an untitled text. Relative paths are made absolute against the
// working folder.
QString openDialogStart(const MainWindowModel &w);
QString saveDialogStart(const MainWindowModel &w);

// Loads the document `path` into tb as plain text (TextBox::loadFile): a
// file that cannot be read leaves tb as it was. A text opens at any size; a
// guide over TextFile::kMaxTextBytes (its nodes are read from its text
// decoded whole) is refused like an unreadable file and said to be too
// large (kTooLargeToOpen and the path).
void loadDocument(MainWindowModel &w, const QString &path);

// The picture view: loads `path` into Image1 (a picture that does not decode
// leaves Image1 as it was), hides tb, shows Image1 and Frame1, applies
// `menuSet`, then hides Label1, sb and Frame2. Title and file name are the
// caller's.
void showPictureView(MainWindowModel &w, const QString &path, void (*menuSet)(MainWindowModel &));

// The text view as New text file and Open of a text enter it: the picture is
// cleared, tb shown, Image1 and Frame1 hidden, the text view's menu set
// applied, sb, Frame2 and Label1 hidden and every link button hidden. The
// text, title and file name are the caller's.
void showTextView(MainWindowModel &w);

} // namespace glimmet
