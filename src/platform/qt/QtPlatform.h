// The desktop platform: every interface of the platform contract with Qt 6.
//
// - Message boxes: a QMessageBox with one OK button, modal to the main window;
//   a detail text goes into the box's detailed text. A question is a
//   QMessageBox with Yes, No and Cancel (Yes the default, Esc cancels).
// - Common dialog: QFileDialog to open and to save (the viewer's filters in
//   their order; each starts where the viewer asks; an empty answer means
//   cancelled; the save dialog asks before it replaces an existing file),
//   and QPrintDialog, whose printer then prints the whole text given
//   (TextPrinter).
// - Files: the local file system (LocalFileStore).
//   Pictures: QImageReader (QtPicture.h).
// - Clipboard: the system clipboard, plain text. A text in spans goes on it
//   as SpansMimeData: its text is made when it is pasted.
// - Program: its folder is the folder of the program file when that folder
//   is writable and not in an installed prefix (/usr, /opt and below), else
//   $XDG_CONFIG_HOME/glimmet (~/.config/glimmet when the variable is not
//   set), which the viewer creates when it first saves there
//   (ProgramFolder.h). The frame: the main window's outer size in the
//   viewer's terms is its inner area plus the menu bar; the height of the
//   menu bar is measured once, from a menu bar in the desktop's style and
//   font, before any window is shown. The window manager's border and title
//   bar are not counted: they are not known before the window is first
//   shown, and without a window manager there are none. Ending closes every
//   window at once and leaves the event loop.
// - The user guide: the installed one beside the program's prefix, else the
//   source tree's (ProgramFolder::userGuide).
// - Windows: the Find dialog, the About window and the Help window
//   (ToolWindows.h), each made when it opens; showing an open one brings
//   it to the front, restored when it was minimised.
//
// A QApplication must exist before the platform is made. The window host
// needs the viewer's window: attach() it once the MainWindow exists, and
// detach() before it goes away.
#pragma once

#include "platform/LocalFileStore.h"
#include "platform/Platform.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace glimmet {
class MainWindow;
}

namespace glimmet::qt {

class FindWindow;
class AboutWindow;
class HelpWindow;

class QtPlatform : private MessageBoxes,
                   private CommonDialog,
                   private PictureLoader,
                   private Clipboard,
                   private Program,
                   private WindowHost {
public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    Platform &platform() { return platform_; }

    // `dialogParent` (the main window's widget) owns the modal dialogs.
    void attach(MainWindow *w, QWidget *dialogParent);
    void detach();

    // The open secondary windows, null when closed (for tests).
    FindWindow *findWindow() const;
    AboutWindow *aboutWindow() const;
    HelpWindow *helpWindow() const;

    // The program's folder for a program file in `programDir`, by the rule above.
    static QString folderFor(const QString &programDir);

private:
    void show(const QString &text) override;
    void showWithDetail(const QString &text, const QString &detail) override;
    Answer ask(const QString &question) override;
    QString showOpen(const QString &filter, const QString &start) override;
    QString showSave(const QString &filter, const QString &start) override;
    std::unique_ptr<Printer> showPrinter(int flags) override;
    std::shared_ptr<const Picture> load(const QString &path) override;
    void setText(const QString &text) override;
    void setTextSpans(std::shared_ptr<const TextSpans> text) override;
    QString text() const override;
    QString folder() const override;
    QString userGuide() const override;
    float frameWidth() const override;
    float frameHeight() const override;
    void end() override;
    void bell() override;
    void showFind() override;
    void closeFind() override;
    void showAbout() override;
    void showHelp() override;

    LocalFileStore store_;
    Platform platform_;
    MainWindow *w_ = nullptr;
    QPointer<QWidget> parent_;
    QPointer<FindWindow> find_;
    QPointer<AboutWindow> about_;
    QPointer<HelpWindow> help_;
    float menuBarTwips_;
};

} // namespace glimmet::qt
