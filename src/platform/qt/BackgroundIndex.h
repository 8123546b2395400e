// The desktop's part in indexing a text box's text: the box's index built
// on a worker thread while the window stays live (the progress shown while
// a command waits for the whole index is TextProgress.h).
//
// A text box whose index is built in the background (setIndexInBackground)
// knows only its text's start when its file is loaded; BackgroundIndex runs
// the box's Scan (startIndexScan) on a thread of its own and hands every
// part back to the box's thread (a queued call on `context`), where the box
// applies it (applyIndexScan) and tells its observers that the text grew.
// A part the box refuses as stale (its index moved meanwhile) starts a new
// scan from where the index stands; a new text (another generation) stops
// the scan and starts one for the new text when that is incomplete.
//
// Threads: the box and BackgroundIndex belong to one thread (the GUI
// thread); the worker touches only the Scan, which reads immutable bytes.
// Parts still queued when `context` goes are lost with the queue (their
// memory too: a part's type may be incomplete here, so only the box
// destroys one).
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace glimmet::qt {

// Runs the index scan of a box of type Box (a TextBox, or a stand-in with
// the same members: indexComplete, indexedBytes, startIndexScan returning
// a scan whose next(bytes, cancel) gives parts, applyIndexScan) on a
// worker thread. The box and `context` must outlive it.
template<typename Box>
class BackgroundIndex {
public:
    // Bytes a part of the scan covers.
    static constexpr long long kPartBytes = 4 << 20;

    BackgroundIndex(Box &box, QObject *context) : box_(box), context_(context) {}
    ~BackgroundIndex() { stop(); }
    BackgroundIndex(const BackgroundIndex &) = delete;
    BackgroundIndex &operator=(const BackgroundIndex &) = delete;

    // The box's text may have changed: a scan starts when its index is
    // incomplete and none runs for this generation of the text; a scan for
    // an older generation stops.
    void update(unsigned long long generation)
    {
        if (generation != generation_) {
            stop();
            generation_ = generation;
        }
        if (!running_ && !box_.indexComplete())
            start();
    }

    // Called with true just before a part is applied and with false just
    // after (the observers of the box are told in between); none by default.
    void setApplyingHook(std::function<void(bool)> hook) { applying_ = std::move(hook); }

    // Whether a scan is running (its parts not all applied).
    bool running() const { return running_; }
    // Scans started so far (the first and every restart), for tests.
    int scansStarted() const { return started_; }

    // Ends the scan that runs; its parts still queued reach the box, which
    // refuses them as stale or takes them when they still fit.
    void stop()
    {
        if (worker_) {
            worker_->cancel.store(true);
            if (worker_->thread.joinable())
                worker_->thread.join();
            worker_.reset();
        }
        running_ = false;
    }

private:
    using ScanPtr = decltype(std::declval<const Box &>().startIndexScan());
    using PartPtr = decltype(std::declval<ScanPtr &>()->next(0, nullptr));
    using Part = typename PartPtr::element_type;

    struct Worker {
        std::atomic<bool> cancel{false};
        std::thread thread;
        int id = 0;
    };

    void start()
    {
        ScanPtr scan = box_.startIndexScan();
        if (!scan)
            return;
        ++started_;
        running_ = true;
        worker_ = std::make_unique<Worker>();
        worker_->id = started_;
        Worker *w = worker_.get();
        const int id = w->id;
        // The context outlives the worker: stop() joins it first.
        QObject *context = context_;
        w->thread = std::thread([this, w, id, context, s = std::move(scan)]() mutable {
            for (;;) {
                // A part travels as a plain pointer, which the box's thread
                // wraps again: only the box ever destroys one. The end of
                // the scan (null) travels too, so that the box's thread
                // sees the scan end.
                Part *raw = s->next(kPartBytes, &w->cancel).release();
                QMetaObject::invokeMethod(
                    context, [this, raw, id] { arrived(raw, id); }, Qt::QueuedConnection);
                if (!raw)
                    return;
            }
        });
    }

    // On the box's thread: a part (null: the scan ended) of scan `id`.
    void arrived(Part *raw, int id)
    {
        const bool current = worker_ && worker_->id == id;
        if (!raw) {
            if (current) {
                stop();
                // The scan ended before the index did (a part was refused):
                // once more from where the index stands.
                if (!box_.indexComplete())
                    start();
            }
            return;
        }
        const auto before = box_.indexedBytes();
        if (applying_)
            applying_(true);
        box_.applyIndexScan(PartPtr(raw));
        if (applying_)
            applying_(false);
        if (!current)
            return;
        if (box_.indexComplete()) {
            stop();
        } else if (box_.indexedBytes() == before) {
            // Refused as stale: the index moved (the box indexed on its own).
            stop();
            start();
        }
    }

    Box &box_;
    QObject *context_;
    std::function<void(bool)> applying_;
    std::unique_ptr<Worker> worker_;
    unsigned long long generation_ = ~0ull;
    bool running_ = false;
    int started_ = 0;
};

} // namespace glimmet::qt
