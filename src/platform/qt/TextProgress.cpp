#include "platform/qt/TextProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace glimmet::qt {

namespace {

// How long work runs before its progress shows, and how long after the
// last report the dialog stays.
constexpr int kShowAfterMs = 300;
constexpr int kIdleCloseMs = 250;

// The state of one progress function: the dialog (made when first shown)
// and the clock of the work at hand.
class TextProgress {
public:
    explicit TextProgress(QWidget *parent) : parent_(parent)
    {
        idle_.setSingleShot(true);
        idle_.setInterval(kIdleCloseMs);
        QObject::connect(&idle_, &QTimer::timeout, [this] { finish(); });
    }

    bool report(double fraction)
    {
        if (!clock_.isValid())
            clock_.start();
        idle_.start();
        if (!dialog_ && clock_.elapsed() >= kShowAfterMs)
            show();
        if (dialog_) {
            dialog_->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
        }
        // Until the dialog shows, the user's keys and clicks wait: they
        // would edit the text under the work. The dialog, modal, then
        // keeps them from the other windows and takes its own Esc.
        QApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        const bool cancelled = dialog_ && dialog_->wasCanceled();
        if (cancelled || fraction >= 1.0)
            finish();
        return !cancelled;
    }

private:
    void show()
    {
        dialog_ = std::make_unique<QProgressDialog>(QObject::tr("Reading the text..."), QObject::tr("Cancel"), 0,
                                                    1000, parent_ ? parent_->window() : nullptr);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        // Esc rejects the dialog (whether or not its shortcut takes the
        // key first): that is a cancel too.
        QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), &QProgressDialog::cancel);
        dialog_->show();
    }

    // The work ended (or was cancelled): the next report starts anew.
    void finish()
    {
        idle_.stop();
        clock_.invalidate();
        dialog_.reset();
    }

    QPointer<QWidget> parent_;
    QElapsedTimer clock_;
    QTimer idle_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

std::function<bool(double fraction)> makeTextProgress(QWidget *parent)
{
    auto progress = std::make_shared<TextProgress>(parent);
    return [progress](double fraction) { return progress->report(fraction); };
}

} // namespace glimmet::qt
