/*
 * Builds the three secondary windows from twip measures and ties them to the models and handlers
 * in MainWindow. Typed text, keys, clicks and closings go out to MainWindow, while changes of a
 * model come back through an observer that updates the widget. The models outlive the windows, so
 * a widget that sets an observer clears it in its destructor. The Find window also tells a closing
 * by the viewer from one by the user, and reports only the latter.
 */
#include "platform/qt/ToolWindows.h"

#include "app/MainWindow.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/Twips.h"
#include "tools/ToolWindows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace glimmet::qt {

namespace {

void place(QWidget *widget, float left, float top, float width, float height)
{
    widget->setGeometry(toPixelRect(left, top, width, height));
}

// A fixed-size tool window without minimize and maximize buttons.
constexpr Qt::WindowFlags kFixedToolWindow =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A key that a focused control ignores travels on to its parent window. This tells such a key from
// one meant for the window itself: nothing has the focus, the window has it, or the control
// holding it is hidden.
bool keyReachesWindow(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    return !focus || focus == window || !focus->isVisible();
}

} // namespace

// The window's size must be final by now, which is why the constructors call this last. On a free
// area of 1920 x 1080 at the origin the centre is (959, 539), so a 300 x 100 window moves to (809,
// 489).
void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void bringToFront(QWidget *window)
{
    // Only the minimised bit is cleared, so the other state bits survive. show() comes before
    // activation because a hidden window cannot take the keyboard.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// --- SearchBox ---

SearchBox::SearchBox(TextBox &model, QWidget *parent) : QLineEdit(parent), model_(model)
{
    setText(model_.text());
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (syncing_)
            return;
        // selectionStart() is -1 when nothing is selected, so the cursor stands in as the start,
        // with a length of 0.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        model_.setTextFromUser(text, start, int(selectedText().size()));
    });
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
}

SearchBox::~SearchBox()
{
    // The observer holds `this`; left in place, the model's next change would call into a
    // destroyed box.
    model_.setObserver({});
}

void SearchBox::modelChanged(unsigned flags)
{
    // Equal texts are left alone, as after an edit typed here: setText would throw away the undo
    // history and the selection and move the cursor to the end.
    if ((flags & ChangedContent) && text() != model_.text()) {
        ++syncing_;
        setText(model_.text());
        --syncing_;
    }
}

void SearchBox::keyPressEvent(QKeyEvent *e)
{
    const int code = windowsKeyCode(e->key());
    if (code && model_.onKeyDown) {
        // The callback runs the program's own code, which may destroy this box. The guarded
        // pointer is null then, and no member or base handler may be used any more.
        const QPointer<SearchBox> self(this);
        model_.onKeyDown(code);
        if (!self)
            return;
    }
    QLineEdit::keyPressEvent(e);
    // QLineEdit ignores keys it has no use for, and an ignored key would go on to the dialog.
    // Accepting has to follow the base call, which could undo it.
    e->accept();
}

// --- FindWindow ---

FindWindow::FindWindow(MainWindow &w) : QWidget(nullptr, kFixedToolWindow), w_(w)
{
    // Closing destroys the window together with its children, so the search box's destructor then
    // unhooks the model.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Glimmet v1.0 - Find:"));
    setWindowIcon(programIcon());
    setFixedSize(toPixels(4155), toPixels(1050));
    auto *label = new QLabel(QStringLiteral("Search string:"), this);
    place(label, 45, 45, 3975, 195);
    searchBox_ = new SearchBox(w_.findDialog.searchbox, this);
    place(searchBox_, 45, 270, 4065, 330);
    findButton_ = new QPushButton(QStringLiteral("Find"), this);
    place(findButton_, 45, 675, 870, 330);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancelButton_, 3240, 675, 870, 330);
    // Neither button is a default one, which leaves Enter in the search box to the model's
    // callback.
    for (QPushButton *b : {findButton_, cancelButton_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(searchBox_, findButton_);
    setTabOrder(findButton_, cancelButton_);
    connect(findButton_, &QPushButton::clicked, this, [this] { w_.findButtonClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { w_.findCancelClick(); });
    searchBox_->setFocus();
    centreOnScreen(this);
}

FindWindow::~FindWindow() = default;

// The flag has to be set first: close() delivers closeEvent before it returns, and that would
// report the closing back to the viewer.
void FindWindow::dismiss()
{
    dismissed_ = true;
    close();
}

void FindWindow::keyPressEvent(QKeyEvent *e)
{
    const int code = windowsKeyCode(e->key());
    if (code && keyReachesWindow(this)) {
        // The handler may close the dialog, so nothing of the window is used after it.
        w_.findFormKeyDown(code);
        return;
    }
    QWidget::keyPressEvent(e);
}

void FindWindow::closeEvent(QCloseEvent *e)
{
    if (!dismissed_) {
        // Set before the report, so that a dismiss() or another close event arising from
        // findClosed() does not report again.
        dismissed_ = true;
        w_.findClosed();
    }
    e->accept();
}

// --- AboutWindow ---

AboutWindow::AboutWindow(MainWindow &w) : QWidget(nullptr, Qt::Window), w_(w)
{
    setWindowTitle(QStringLiteral("About Glimmet:"));
    setWindowIcon(programIcon());
    resize(toPixels(2715), toPixels(525));
    version_ = new QLabel(this);
    place(version_, 45, 45, 2175, 195);
    auto *credit = new QLabel(QStringLiteral("Created by: Tarquel"), this);
    place(credit, 45, 285, 2175, 195);
    Label &line = w_.aboutWindow.versionLine;
    // The observer hears only of later changes, so the present caption is copied first.
    version_->setText(line.caption());
    line.setObserver([this, &line](unsigned flags) {
        if (flags & ChangedCaption)
            version_->setText(line.caption());
    });
    centreOnScreen(this);
}

AboutWindow::~AboutWindow()
{
    w_.aboutWindow.versionLine.setObserver({});
}

QString AboutWindow::versionText() const
{
    return version_->text();
}

void AboutWindow::closeEvent(QCloseEvent *e)
{
    w_.aboutClosed();
    e->accept();
}

// --- HelpWindow ---

HelpWindow::HelpWindow(MainWindow &w) : QWidget(nullptr, kFixedToolWindow), w_(w)
{
    setWindowTitle(QStringLiteral("You need help because...... ?"));
    setWindowIcon(programIcon());
    setFixedSize(toPixels(4530), toPixels(645));
    auto *label = new QLabel(QStringLiteral("HUGE BIG BLEH!!! ;)"), this);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels is not scaled again by Qt for the screen's resolution, as a point size
    // would be.
    font.setPixelSize(pointsToPixels(24));
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label reaches 90 + 4785 = 4875 twips across, past the window's 4530, so the window's
    // edge does the cutting.
    place(label, 90, 45, 4785, 645);
    centreOnScreen(this);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::closeEvent(QCloseEvent *e)
{
    w_.helpClosed();
    e->accept();
}

} // namespace glimmet::qt
