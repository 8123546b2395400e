// The viewer's main window on the desktop: a QMainWindow bound to
// MainWindow's models. It holds no state of the viewer; it mirrors the
// models onto widgets and hands the user's events to the handlers.
//
// - Menus: the four menus and their items as the models give them (captions
//   with their "&" access keys, separators, check marks, enabled and shown
//   states, shortcuts); a hidden menu is a hidden menu-bar entry. Choosing an
//   item runs the menu's click handler with the item (MenuItems.h names
//   each index). An item whose menu or own entry is hidden cannot be
//   chosen, so its shortcut does nothing (Ctrl+C while the Edit menu is
//   hidden, for one).
// - Controls: each model has its widget (15 twips a pixel), stacked from the
//   bottom: the text box, the picture frame, the fixed-box label, the page,
//   the link buttons, the navigation bar and the page scroll bar; on top,
//   the desktop's own horizontal bar for a page wider than the window
//   (PageReach.h). A styled guide page stands in place of them all but the
//   navigation bar (StyledPageBinding.h).
// - The window: the caption; the inner area (below the menu bar) is the
//   model's inner size, and the window's position its left and top. A size
//   or position the viewer sets is applied; one the user makes goes back to
//   the model (a new size runs the resize handler). Before the window first
//   shows, the placement the viewer set is fitted to the screens
//   (ScreenFit.h): the real window gets the fitted one, while the model
//   keeps what it was given; once the window manager has framed the window
//   (and again when the frame's size changes) it is fitted anew with its
//   frame, so that the frame too stays on the screen. What the window
//   system then reports of the real window goes back to the model like any
//   other change (the inner size at once, as the window shows). Closing the window runs
//   the unload handler. A key pressed while none of the controls has the
//   focus goes to the window's key-down handler. On a guide page the
//   viewer's keys and mouse side buttons work too (GuidePageInput.h).
// - Drops: a local file dropped anywhere on the window (the first, when
//   several are) is opened as File > Open opens a chosen file, once the drop
//   has ended; the cursor refuses anything else (text, remote addresses, a
//   folder). The drop is a copy: the file manager never moves the file.
#pragma once

#include "app/Controls.h"
#include "app/MenuItems.h"
#include "app/StyledPages.h"
#include "guide/PageGeometry.h"

#include <QMainWindow>
#include <QMargins>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace glimmet {
class MainWindow;
}

namespace glimmet::qt {

class QtPlatform;
class TextView;
class PageLabel;
class BoxLabel;
class ScrollBarView;
class PageReach;
class ButtonView;
class NavigationBar;
class PictureFrame;
class PictureImage;
class ClientArea;
class GuidePageInput;
class StyledPageBinding;
class StyledPageView;

class QtMainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum MenuIndex { FileMenu, EditMenu, OptionsMenu, HelpMenu };

    // The models must outlive the window; the platform's window host is
    // attached to it.
    QtMainWindow(MainWindow &w, QtPlatform &platform);
    ~QtMainWindow() override;

    // Shows the window for the first time: runs the viewer's show (its
    // resize handler lays out the controls), then shows the widget.
    void showViewer();

    // The widgets, for tests.
    TextView *textView() const { return tb_; }
    PageLabel *pageLabel() const { return page_; }
    ScrollBarView *scrollBar() const { return sb_; }
    PageReach *pageReach() const { return reach_; }
    ButtonView *linkButton(int i) const { return links_[size_t(i)]; }
    ButtonView *mainButton() const { return main_; }
    ButtonView *backButton() const { return back_; }
    ButtonView *forwardButton() const { return forward_; }
    NavigationBar *navigationBar() const { return nav_; }
    PictureImage *picture() const { return image_; }
    StyledPageView *styledPage() const;
    ButtonView *styledButton(StyledNavButton b) const;
    QWidget *clientArea() const;
    QMenu *menu(MenuIndex m) const { return menus_[m]; }
    QAction *action(MenuIndex m, int item) const { return actions_[m][size_t(item)]; }
    QAction *action(FileItem item) const { return action(FileMenu, int(item)); }
    QAction *action(EditItem item) const { return action(EditMenu, int(item)); }
    QAction *action(OptionsItem item) const { return action(OptionsMenu, int(item)); }
    QAction *action(HelpItem item) const { return action(HelpMenu, int(item)); }

protected:
    // Becoming the active window tells the model (MainWindow::windowActivated),
    // after the event: what it shows must not open inside the activation.
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // A menu's click handler, given the index of the item chosen.
    using ClickHandler = std::function<void(MainWindow &, int)>;
    void buildMenu(MenuIndex index, Menu &model, ClickHandler click);
    void choose(MenuIndex menu, int item, const ClickHandler &click);
    void buildControls();
    void buildStyledPage();
    void windowChanged(unsigned flags);
    void applySize();
    void fitToScreen(const QMargins &frame = QMargins());
    void fitWithFrame();
    void clientResized(QSize size);

    MainWindow &w_;
    QtPlatform &platform_;
    ClientArea *area_ = nullptr;
    TextView *tb_ = nullptr;
    PictureFrame *frame_ = nullptr;
    PictureImage *image_ = nullptr;
    BoxLabel *box_ = nullptr;
    PageLabel *page_ = nullptr;
    std::array<ButtonView *, kLinkButtons> links_{};
    NavigationBar *nav_ = nullptr;
    ButtonView *main_ = nullptr;
    ButtonView *back_ = nullptr;
    ButtonView *forward_ = nullptr;
    GuidePageInput *pageInput_ = nullptr;
    StyledPageBinding *styled_ = nullptr;
    ScrollBarView *sb_ = nullptr;
    PageReach *reach_ = nullptr;
    std::array<QMenu *, 4> menus_{};
    std::array<std::vector<QAction *>, 4> actions_;
    std::array<Menu *, 4> menuModels_{};
    int fromWidget_ = 0; // >0 while a change of the window goes to the model
    bool dragBringsFile_ = false; // the drag over the window brings a file
    QMargins fittedFrame_;        // the window manager's frame the window was last fitted with
};

} // namespace glimmet::qt
