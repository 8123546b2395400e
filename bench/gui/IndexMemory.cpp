// index_memory [MB]: the text view's block index on a generated text of
// MB megabytes (default 100) of 80-character lines, held by a text box:
// the heap the index takes per line (as the heap grew while it was built,
// and as the index counts its own vectors), and the time to build it in
// one go and in the view's steps. Figures only; nothing is checked.
#include "app/TextBox.h"
#include "platform/qt/TextBlockIndex.h"

#include <QElapsedTimer>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace

int main(int argc, char **argv)
{
    const long long mb = argc > 1 ? std::atoll(argv[1]) : 100;
    const QString line = QString(80, QLatin1Char('x')) + QLatin1Char('\n');
    const long long lines = mb * 1000 * 1000 / line.size();
    glimmet::TextBox tb;
    tb.setText(line.repeated(qsizetype(lines)));

    const size_t before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    {
        glimmet::qt::TextBlockIndex index(tb);
        index.rebuild();
        const double built = double(clock.nsecsElapsed()) / 1e6;
        const size_t heap = heapInUse() - before;
        std::printf("text: %lld MB, %lld lines of 80 characters, %lld blocks\n", mb, lines,
                    (long long)index.blockCount());
        std::printf("rebuild: %.1f ms\n", built);
        std::printf("heap grown: %zu bytes, %.2f bytes a line\n", heap, double(heap) / double(lines));
#ifndef GLIMMET_OLD_INDEX
        std::printf("index's own count: %lld bytes, %.2f bytes a line (unwrapped)\n",
                    (long long)index.memoryBytes(), double(index.memoryBytes()) / double(lines));
        index.resetRows(true);
        for (qsizetype b = 0; b < index.blockCount(); b += 97)
            index.setRows(b, 2); // some blocks laid out: rows a byte a block
        std::printf("wrapped, some laid out: %lld bytes, %.2f bytes a line\n", (long long)index.memoryBytes(),
                    double(index.memoryBytes()) / double(lines));

        // As the view does it: the first screen, then steps of 256 Ki units.
        clock.restart();
        index.rebuildFirst(64 * 1024);
        const double first = double(clock.nsecsElapsed()) / 1e6;
        double longest = 0;
        int steps = 0;
        for (bool done = false; !done; ++steps) {
            QElapsedTimer step;
            step.start();
            done = index.extendTo(index.coveredLength() + 256 * 1024);
            longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
        }
        std::printf("first screen: %.3f ms; then %d steps, longest %.3f ms, all %.1f ms\n", first, steps, longest,
                    double(clock.nsecsElapsed()) / 1e6);
#endif
    }
    return 0;
}
