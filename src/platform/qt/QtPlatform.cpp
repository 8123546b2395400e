#include "platform/qt/QtPlatform.h"

#include "platform/ProgramFolder.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/SpansMimeData.h"
#include "platform/qt/TextPrinter.h"
#include "platform/qt/ToolWindows.h"
#include "platform/qt/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QThread>

namespace glimmet::qt {

namespace {

// The height of a menu bar in the desktop's style and font, in pixels.
int measureMenuBar()
{
    QMenuBar probe;
    probe.addMenu(QStringLiteral("&File"));
    return probe.sizeHint().height();
}

} // namespace

QtPlatform::QtPlatform()
    : platform_{*this, *this, *this, *this, *this, *this, store_},
      menuBarTwips_(toTwips(measureMenuBar()))
{
}

QtPlatform::~QtPlatform()
{
    detach();
}

void QtPlatform::attach(MainWindow *w, QWidget *dialogParent)
{
    w_ = w;
    parent_ = dialogParent;
}

void QtPlatform::detach()
{
    delete find_.data();
    delete about_.data();
    delete help_.data();
    w_ = nullptr;
}

FindWindow *QtPlatform::findWindow() const
{
    return find_;
}

AboutWindow *QtPlatform::aboutWindow() const
{
    return about_;
}

HelpWindow *QtPlatform::helpWindow() const
{
    return help_;
}

// --- MessageBoxes ---

void QtPlatform::show(const QString &text)
{
    showWithDetail(text, QString());
}

void QtPlatform::showWithDetail(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Glimmet"), text, QMessageBox::Ok, parent_);
    box.setWindowModality(Qt::ApplicationModal);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

MessageBoxes::Answer QtPlatform::ask(const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Glimmet"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// --- CommonDialog ---

QString QtPlatform::showOpen(const QString &filter, const QString &start)
{
    return QFileDialog::getOpenFileName(parent_, QString(), start, toNameFilters(filter).join(QStringLiteral(";;")),
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

QString QtPlatform::showSave(const QString &filter, const QString &start)
{
    return QFileDialog::getSaveFileName(parent_, QString(), start, toNameFilters(filter).join(QStringLiteral(";;")),
                                        nullptr, QFileDialog::HideNameFilterDetails);
}

std::unique_ptr<Printer> QtPlatform::showPrinter(int flags)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent_);
    // Bit 8 of the viewer's printer options: no choice of a page range.
    constexpr int kNoPageNumbers = 8;
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(flags & kNoPageNumbers));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<TextPrinter>(std::move(printer));
}

// --- PictureLoader ---

std::shared_ptr<const Picture> QtPlatform::load(const QString &path)
{
    // A picture much larger than the screen shows a smaller first view.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return loadPicture(path, screen ? screen->size() : QSize());
}

// --- Clipboard ---

void QtPlatform::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtPlatform::setTextSpans(std::shared_ptr<const TextSpans> text)
{
    // The clipboard owns the data from here on. The text is units as they
    // stand (Copy takes the box's selection so), which a paste into the box
    // may take as they are.
    std::shared_ptr<const TextSpans> units = text;
    QGuiApplication::clipboard()->setMimeData(new SpansMimeData(std::move(text), std::move(units)), QClipboard::Clipboard);
}

QString QtPlatform::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// --- Program ---

QString QtPlatform::folderFor(const QString &programDir)
{
    return ProgramFolder::placementFolder(programDir);
}

QString QtPlatform::folder() const
{
    return folderFor(QCoreApplication::applicationDirPath());
}

QString QtPlatform::userGuide() const
{
    return ProgramFolder::userGuide(QCoreApplication::applicationDirPath());
}

float QtPlatform::frameWidth() const
{
    return 0;
}

float QtPlatform::frameHeight() const
{
    return menuBarTwips_;
}

void QtPlatform::bell()
{
    QApplication::beep();
}

void QtPlatform::end()
{
    // Every window goes at once, without a question; the event loop ends
    // when control returns to it. No window's close handler runs.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    // Only a running loop is told to stop: before the loop starts, the
    // program's main() sees that the viewer ended and does not start it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// --- WindowHost ---

void QtPlatform::showFind()
{
    if (!w_)
        return;
    // A new dialog has the focus in its search box; an open one comes to
    // the front as it is (restored when minimised).
    if (!find_)
        find_ = new FindWindow(*w_);
    bringToFront(find_);
}

void QtPlatform::closeFind()
{
    if (!find_)
        return;
    FindWindow *window = find_;
    find_ = nullptr;
    const bool wasActive = window->isActiveWindow();
    window->dismiss(); // closes it, and the closed window deletes itself
    // The keys go back to the main window, where F3 searches on.
    if (wasActive && parent_ && parent_->isVisible())
        parent_->activateWindow();
}

void QtPlatform::showAbout()
{
    if (!w_)
        return;
    if (!about_) {
        about_ = new AboutWindow(*w_);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(about_);
}

void QtPlatform::showHelp()
{
    if (!w_)
        return;
    if (!help_) {
        help_ = new HelpWindow(*w_);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(help_);
}

} // namespace glimmet::qt
