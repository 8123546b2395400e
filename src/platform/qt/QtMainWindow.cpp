#include "platform/qt/QtMainWindow.h"

#include "app/MainWindow.h"
#include "platform/qt/BoxLabel.h"
#include "platform/qt/ButtonView.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/GuidePageInput.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/NavigationBar.h"
#include "platform/qt/PageLabel.h"
#include "platform/qt/PageReach.h"
#include "platform/qt/PictureView.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/ScrollBarView.h"
#include "platform/qt/StyledPageBinding.h"
#include "platform/qt/TextView.h"
#include "platform/qt/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <functional>

namespace glimmet::qt {

// The window's inner area, below the menu bar: its size is the viewer's
// inner size, and a wheel turned over the page scrolls the page (a wheel
// turned sideways, the page's horizontal bar).
class ClientArea : public QWidget {
public:
    ClientArea(std::function<void(QSize)> resized, QWidget *parent)
        : QWidget(parent), resized_(std::move(resized))
    {
    }
    QWidget *wheelTarget = nullptr;
    QWidget *sideWheelTarget = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override { resized_(size()); }
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        QWidget *target = std::abs(delta.x()) > std::abs(delta.y()) ? sideWheelTarget : wheelTarget;
        if (target && target->isVisible() && target->isEnabled())
            QCoreApplication::sendEvent(target, event);
        else
            event->ignore();
    }

private:
    std::function<void(QSize)> resized_;
};

namespace {

void syncAction(QAction *action, const MenuItem &item)
{
    action->setVisible(item.visible());
    action->setEnabled(item.enabled());
    if (item.checked() || item.checkable()) {
        action->setCheckable(true);
        action->setChecked(item.checked());
    } else {
        // Only a checked or checkable item shows a mark's place; any other
        // unchecked one shows no box.
        action->setChecked(false);
        action->setCheckable(false);
    }
}

// A menu's click handler that takes the item named by `Item`: the action of
// the item at an index passes that index.
template <typename Item>
auto clickOn(void (MainWindow::*click)(Item))
{
    return [click](MainWindow &w, int index) { (w.*click)(Item(index)); };
}

// The local file a drop brings: the first of its addresses, when that is a
// local file and not a folder; empty for anything else.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return QString();
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    return path;
}

// Accepts a drag as a copy (never a move) when it brings a file, refuses
// it otherwise.
bool acceptFileDrag(QDropEvent *event, bool bringsFile)
{
    if (!bringsFile || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

QtMainWindow::QtMainWindow(MainWindow &w, QtPlatform &platform) : w_(w), platform_(platform)
{
    setWindowIcon(programIcon());
    buildMenu(FileMenu, w_.mnuFile, clickOn(&MainWindow::fileMenuClick));
    buildMenu(EditMenu, w_.mnuEdit, clickOn(&MainWindow::editMenuClick));
    buildMenu(OptionsMenu, w_.mnuOptions, clickOn(&MainWindow::optionsMenuClick));
    buildMenu(HelpMenu, w_.mnuHelp, clickOn(&MainWindow::helpMenuClick));
    buildControls();

    w_.window.setObserver([this](unsigned flags) { windowChanged(flags); });
    setWindowTitle(w_.window.caption());
    applySize();
    platform_.attach(&w_, this);
}

QtMainWindow::~QtMainWindow()
{
    platform_.detach();
    w_.window.setObserver({});
    for (Menu *menu : menuModels_) {
        menu->setObserver({});
        for (int i = 0; i < menu->count(); ++i)
            menu->item(i).setObserver({});
    }
}

QWidget *QtMainWindow::clientArea() const
{
    return area_;
}

// --- Menus ---

void QtMainWindow::buildMenu(MenuIndex index, Menu &model, ClickHandler click)
{
    QMenu *menu = menuBar()->addMenu(model.caption());
    menus_[index] = menu;
    menuModels_[index] = &model;
    std::vector<QAction *> &actions = actions_[index];
    for (int i = 0; i < model.count(); ++i) {
        MenuItem &item = model.item(i);
        QAction *action;
        if (item.isSeparator())
            action = menu->addSeparator();
        else if (item.shortcut().isEmpty())
            action = menu->addAction(item.caption(), this, [this, index, i, click] { choose(index, i, click); });
        else
            action = menu->addAction(item.caption(), QKeySequence(item.shortcut()), this,
                                     [this, index, i, click] { choose(index, i, click); });
        syncAction(action, item);
        item.setObserver([action, &item] { syncAction(action, item); });
        actions.push_back(action);
    }
    menu->menuAction()->setVisible(model.visible());
    model.setObserver([menu, &model] { menu->menuAction()->setVisible(model.visible()); });
}

void QtMainWindow::choose(MenuIndex menu, int index, const ClickHandler &click)
{
    const Menu &model = *menuModels_[menu];
    const MenuItem &item = model.item(index);
    // Reached by a click or by the item's shortcut: a shortcut must not act
    // while the item or its menu is hidden.
    if (model.visible() && item.visible() && item.enabled())
        click(w_, index);
    // The action toggles its own mark when chosen; the model decides.
    syncAction(actions_[menu][size_t(index)], item);
}

// --- Controls ---

void QtMainWindow::buildControls()
{
    area_ = new ClientArea([this](QSize s) { clientResized(s); }, this);
    setCentralWidget(area_);

    // Created from the bottom of the stack to its top.
    tb_ = new TextView(w_.tb, area_);
    frame_ = new PictureFrame(w_.Frame1, area_);
    image_ = new PictureImage(w_.Image1, frame_);
    box_ = new BoxLabel(w_.Label2, area_);
    page_ = new PageLabel(w_.Label1, area_);
    const QFont linkFont = linkButtonFont();
    for (int i = 0; i < kLinkButtons; ++i) {
        links_[size_t(i)] = new ButtonView(w_.CmdBtn[size_t(i)], [this, i] { w_.linkButtonClick(i); }, area_);
        links_[size_t(i)]->setFont(linkFont);
    }
    nav_ = new NavigationBar(w_.Frame2, area_);
    main_ = new ButtonView(w_.Command4, [this] { w_.mainClick(); }, nav_);
    back_ = new ButtonView(w_.Command1, [this] { w_.backClick(); }, nav_);
    forward_ = new ButtonView(w_.Command2, [this] { w_.forwardClick(); }, nav_);
    for (ButtonView *b : {main_, back_, forward_})
        b->setFont(navButtonFont());
    sb_ = new ScrollBarView(w_.sb, area_);
    area_->wheelTarget = sb_;
    reach_ = new PageReach(page_, std::vector<ButtonView *>(links_.begin(), links_.end()), sb_, area_);
    area_->sideWheelTarget = reach_;
    pageInput_ = new GuidePageInput(w_, *this);
    pageInput_->watch(area_);
    buildStyledPage();
    setAcceptDrops(true);

    QList<QKeySequence> menuKeys;
    for (Menu *menu : menuModels_) {
        for (int i = 0; i < menu->count(); ++i) {
            if (!menu->item(i).shortcut().isEmpty())
                menuKeys.append(QKeySequence(menu->item(i).shortcut()));
        }
    }
    tb_->setMenuShortcuts(menuKeys);
}

// The styled guide page stands in place of every plain page widget.
void QtMainWindow::buildStyledPage()
{
    std::vector<std::pair<const Control *, QWidget *>> covered = {
        {&w_.tb, tb_},     {&w_.Frame1, frame_},  {&w_.Label2, box_},          {&w_.Label1, page_},
        {&w_.sb, sb_},     {&w_.Command4, main_}, {&w_.Command1, back_},       {&w_.Command2, forward_},
    };
    for (int i = 0; i < kLinkButtons; ++i)
        covered.emplace_back(&w_.CmdBtn[size_t(i)], links_[size_t(i)]);
    styled_ = new StyledPageBinding(w_, area_, nav_, std::move(covered));
}

StyledPageView *QtMainWindow::styledPage() const
{
    return styled_->view();
}

ButtonView *QtMainWindow::styledButton(StyledNavButton b) const
{
    return styled_->button(b);
}

// --- The window ---

void QtMainWindow::showViewer()
{
    fitToScreen();
    w_.show();
    if (w_.ended())
        return;
    show();
    if (tb_->isVisible())
        tb_->setFocus();
}

void QtMainWindow::windowChanged(unsigned flags)
{
    if (flags & ChangedCaption)
        setWindowTitle(w_.window.caption());
    if (fromWidget_)
        return;
    if (flags & ChangedPosition)
        move(toPixels(w_.window.left()), toPixels(w_.window.top()));
    if (flags & ChangedGeometry)
        applySize();
}

void QtMainWindow::applySize()
{
    const int width = toPixels(w_.window.scaleWidth());
    const int height = toPixels(w_.window.scaleHeight());
    int bar = menuBar()->heightForWidth(width);
    if (bar < 0)
        bar = menuBar()->sizeHint().height();
    const QSize target(width, height + bar);
    if (size() != target)
        resize(target);
}

// The window's rectangle without its frame (geometry()) fitted; move()
// places the frame, which stands `frame` around that rectangle.
void QtMainWindow::fitToScreen(const QMargins &frame)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QSize least = menuBar()->sizeHint();
    const QRect fitted = fitToScreens(geometry(), least, areas, least.height(), frame);
    if (fitted.topLeft() != geometry().topLeft())
        move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    if (fitted.size() != size())
        resize(fitted.size());
}

// Once the window has a frame of the window manager, and whenever the
// frame's size changes, the fit counts it. A maximised or full-screen
// window is the window manager's to place.
void QtMainWindow::fitWithFrame()
{
    if (!isVisible() || !windowHandle() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull() || frame == fittedFrame_)
        return;
    fittedFrame_ = frame;
    fitToScreen(frame);
}

void QtMainWindow::clientResized(QSize s)
{
    if (styled_)
        styled_->areaResized(s);
    if (w_.ended())
        return;
    ++fromWidget_;
    w_.window.setScaleSize(toTwips(s.width()), toTwips(s.height()));
    --fromWidget_;
}

void QtMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!w_.ended())
                w_.windowActivated();
        },
        Qt::QueuedConnection);
}

void QtMainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (w_.ended() || !isVisible())
        return;
    fitWithFrame();
    ++fromWidget_;
    w_.window.setLeft(toTwips(pos().x()));
    w_.window.setTop(toTwips(pos().y()));
    --fromWidget_;
}

void QtMainWindow::closeEvent(QCloseEvent *event)
{
    // The viewer may ask first and the user may go back (Cancel).
    w_.unload();
    if (w_.ended())
        event->accept();
    else
        event->ignore();
}

// The drag's data is read once when it enters: each read may ask the
// program the drag comes from.
void QtMainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    dragBringsFile_ = !droppedFile(event->mimeData()).isEmpty();
    acceptFileDrag(event, dragBringsFile_);
}

void QtMainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    acceptFileDrag(event, dragBringsFile_);
}

void QtMainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (!acceptFileDrag(event, !path.isEmpty()))
        return;
    // Opened when the drop has ended: opening may show a message box, which
    // must not run inside the drag and drop of the other program.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            activateWindow();
            w_.fileDropped(path);
        },
        Qt::QueuedConnection);
}

void QtMainWindow::keyPressEvent(QKeyEvent *event)
{
    const QWidget *focus = QApplication::focusWidget();
    const bool toWindow = !focus || focus == this || !focus->isVisible();
    const int code = windowsKeyCode(event->key());
    if (toWindow && code) {
        w_.formKeyDown(code);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace glimmet::qt
