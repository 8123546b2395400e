// The desktop's background index: a box's index scan runs on a worker
// thread and its parts reach the box on the box's thread, in order, until
// the index is complete; a part refused as stale starts a new scan, and a
// new text stops the old one. Run against a stand-in box whose scan parts
// say which bytes they cover.
#include "platform/qt/BackgroundIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace glimmet::qt {
namespace {

// What a scan found: bytes [from, to) of text `generation`, found on `thread`.
struct FakePart {
    int generation = 0;
    long long from = 0;
    long long to = 0;
    QThread *thread = nullptr;
};

// Scans from `from` to `size`, a part of at least `bytes` at a time.
class FakeScan {
public:
    FakeScan(int generation, long long from, long long size) : generation_(generation), at_(from), size_(size) {}
    std::unique_ptr<FakePart> next(long long bytes, const std::atomic<bool> *cancel)
    {
        if (at_ >= size_ || (cancel && cancel->load()))
            return nullptr;
        QThread::usleep(500); // a part takes a while
        auto part = std::make_unique<FakePart>(FakePart{generation_, at_, std::min(size_, at_ + bytes), QThread::currentThread()});
        at_ = part->to;
        return part;
    }

private:
    int generation_;
    long long at_;
    long long size_;
};

// A box's index as the background index sees it.
struct FakeBox {
    int generation = 1;
    long long size = 0;
    long long indexed = 0;
    int refused = 0;
    bool offThread = true; // every part was found on another thread
    bool onBoxThread = true; // every part was applied on the box's thread
    std::function<void()> afterApply;

    bool indexComplete() const { return indexed >= size; }
    long long indexedBytes() const { return indexed; }
    std::unique_ptr<FakeScan> startIndexScan() const { return std::make_unique<FakeScan>(generation, indexed, size); }
    void applyIndexScan(std::unique_ptr<FakePart> part)
    {
        offThread = offThread && part->thread != QThread::currentThread();
        onBoxThread = onBoxThread && QThread::currentThread() == qApp->thread();
        if (part->generation != generation || part->from != indexed) {
            ++refused;
            return;
        }
        indexed = part->to;
        if (afterApply)
            afterApply();
    }
};

using Index = BackgroundIndex<FakeBox>;

// Turns the event loop until the scan ends (or ten seconds pass).
void runUntilDone(const Index &index)
{
    QElapsedTimer clock;
    clock.start();
    while (index.running() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

constexpr long long kSize = 10 * Index::kPartBytes + 123;

TEST(BackgroundIndex, ScansOnAWorkerAndAppliesEveryPartOnTheBoxsThread)
{
    QObject context;
    FakeBox box;
    box.size = kSize;
    Index index(box, &context);
    index.update(1);
    EXPECT_TRUE(index.running());
    runUntilDone(index);
    EXPECT_FALSE(index.running());
    EXPECT_TRUE(box.indexComplete());
    EXPECT_EQ(box.refused, 0);
    EXPECT_EQ(index.scansStarted(), 1);
    EXPECT_TRUE(box.offThread) << "the scan ran on the box's thread";
    EXPECT_TRUE(box.onBoxThread) << "a part was applied off the box's thread";

    // A complete index starts no scan.
    index.update(1);
    EXPECT_FALSE(index.running());
}

// Fault guarded: once the box indexed a step on its own (a command that
// waited for the index), every later part of the scan was stale and the
// index stopped short of the text's end.
TEST(BackgroundIndex, APartRefusedAsStaleStartsANewScan)
{
    QObject context;
    FakeBox box;
    box.size = kSize;
    bool once = false;
    box.afterApply = [&] {
        if (!once) {
            once = true;
            box.indexed += 1000; // the box went on by itself
        }
    };
    Index index(box, &context);
    index.update(1);
    runUntilDone(index);
    EXPECT_TRUE(box.indexComplete());
    EXPECT_EQ(box.indexed, kSize);
    EXPECT_GE(index.scansStarted(), 2);
}

TEST(BackgroundIndex, ANewTextStopsTheOldScanAndScansTheNewOne)
{
    QObject context;
    FakeBox box;
    box.size = kSize;
    Index index(box, &context);
    index.update(1);
    // The first part in, the text is replaced by another one.
    QElapsedTimer clock;
    clock.start();
    while (box.indexed == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    box.generation = 2;
    box.size = 3 * Index::kPartBytes;
    box.indexed = 0;
    index.update(2);
    runUntilDone(index);
    EXPECT_TRUE(box.indexComplete());
    EXPECT_EQ(box.indexed, 3 * Index::kPartBytes);
    EXPECT_EQ(index.scansStarted(), 2);

    // A scan stopped on the way (the view goes) ends at once.
    box.generation = 3;
    box.size = 1000 * Index::kPartBytes;
    box.indexed = 0;
    index.update(3);
    index.stop();
    EXPECT_FALSE(index.running());
    QCoreApplication::processEvents(); // the parts queued still reach the box
    EXPECT_FALSE(box.indexComplete());
}

} // namespace
} // namespace glimmet::qt
