// Fuzz target: arbitrary bytes as a guide file.
//
// The bytes are served from an in-memory file store as "/fuzz/a.guide" (and
// as "/fuzz/other.guide", for cross-file links) and decoded as any guide
// file is (UTF-16 with its mark, UTF-8, else Windows-1252). Then:
// - every line is run through each preparation pass and compared with the
//   passes as the format states them (changing the line in place); a line
//   already compared in this process is not compared again;
// - the whole file is rendered as one node, and the page is checked to be
//   one rendering's outcome;
// - the guide is opened in a main window as startup opens it; one link
//   button is clicked and the page scrolled to its end, then Back, Back and
//   Forward, or Main (button and move picked by the input's bytes), and the
//   page is scrolled and the window resized.
// Any crash, sanitizer report or broken check is a finding. Each input costs
// a few page renderings however many links it has.
#include "app/GuideOpening.h"
#include "app/MainWindow.h"
#include "guide/GuideFormat.h"
#include "guide/LineListStream.h"
#include "guide/PageRenderer.h"
#include "platform/TextFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/MemoryFileStore.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace glimmet;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The pass as the format states it: every position of the changing line,
// up to the end fixed when the pass begins, is compared with the command.
// A position where fewer than n characters are left, or whose first
// character differs, cannot match and is passed over without a compare.
QString literalPass(QString line, const guide::PreparationPass &pass)
{
    const qsizetype last = line.size() + 1;
    const qsizetype n = pass.command.size();
    const char16_t first = pass.command.isEmpty() ? 0 : pass.command[0].unicode();
    const auto fold = [&](char16_t c) { return pass.ignoreCase ? foldUpper(c) : c; };
    for (qsizetype i = 1; i <= last; ++i) {
        if (n > 0 && (i - 1 + n > line.size() || fold(line.constData()[i - 1].unicode()) != fold(first)))
            continue;
        const QStringView piece = QStringView(line).mid(i - 1, n); // a view: no copy a position
        const bool match = pass.ignoreCase ? guide::equalsIgnoringCase(piece, pass.command) : piece == pass.command;
        if (match)
            line = line.left(i - 1) + pass.replacement.toString() + line.mid(i - 1 + n);
    }
    return line;
}

// Whether `line` is met for the first time in this process, as a 128-bit
// hash of it tells (two lines share one by chance once in about 2^64 pairs).
// Each pass is a function of its line alone, so a line met again (one
// input's mutations share nearly all their lines with it) would only repeat
// a comparison that has passed. The table is static and fixed in size, so no
// input leaves memory behind, which the fuzzer would take for a leak; once
// half full it is emptied.
bool firstMeeting(QStringView line)
{
    struct Key {
        size_t a = 0; // 0: a free slot
        size_t b = 0;
    };
    constexpr size_t kSlots = size_t(1) << 18;
    static std::array<Key, kSlots> table;
    static size_t used = 0;
    const Key key{qHash(line, size_t(0x9e3779b97f4a7c15u)) | 1, qHash(line, size_t(line.size()) * 31 + 7)};
    if (used >= kSlots / 2) {
        table.fill(Key());
        used = 0;
    }
    for (size_t slot = key.a % kSlots;; slot = (slot + 1) % kSlots) {
        Key &k = table[slot];
        if (k.a == 0) {
            k = key;
            ++used;
            return true;
        }
        if (k.a == key.a && k.b == key.b)
            return false;
    }
}

void checkPasses(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.size() > 512)
            continue; // the literal form is quadratic
        if (!firstMeeting(line))
            continue;
        for (int p = 0; p < guide::kPreparationPasses; ++p) {
            const guide::PreparationPass &pass = guide::preparationPass(p);
            check(guide::runPreparationPass(line, pass) == literalPass(line, pass), "preparation pass");
        }
    }
}

void checkRendering(const QStringList &lines)
{
    guide::LineListStream stream(lines);
    const guide::RenderedPage page = guide::renderNode(&stream, kPageOrigin);
    const qsizetype feeds = page.text.count(QLatin1Char('\n'));
    check(page.linecount <= lines.size(), "linecount counts lines read");
    if (page.linecount < 32767)
        check(feeds == page.linecount || feeds == page.linecount - 1, "one page line per line read");
    const size_t buttons = size_t(std::min<int>(page.linkcount, kLinkButtons));
    check(page.links.size() == buttons, "a button for each of the first 160 links");
    for (const guide::PageLink &link : page.links) {
        check(link.width == 90.0f * float(link.caption.size()) + 65, "button width");
        check(link.slotTop == qint32(link.top), "slot keeps the true top");
        check(link.top >= kPageOrigin && link.top < kPageOrigin + kPageLineHeight * float(std::max<int>(page.linecount, 1)),
              "top on the page");
        check(!link.caption.endsWith(QLatin1Char('"')), "caption without a trailing quote");
        check(!link.target.endsWith(QLatin1Char(' ')), "target without a trailing blank");
    }
}

// What one input does in the viewer once the guide is open, picked by its
// bytes: the link button it clicks (any of them), and how it then moves
// through the history. Inputs together take every button and every move,
// while each input costs one click and one or two moves.
struct ViewerSteps {
    enum class Move { Back, BackAndForward, Main };
    int button = -1; // -1: the page has no link
    Move move = Move::Back;
};

ViewerSteps pickSteps(const QByteArray &bytes, int linkcount)
{
    const size_t pick = qHash(bytes);
    const int buttons = std::min<int>(linkcount, kLinkButtons);
    ViewerSteps steps;
    if (buttons > 0)
        steps.button = int(pick % size_t(buttons));
    steps.move = ViewerSteps::Move(pick / size_t(kLinkButtons) % 3);
    return steps;
}

void workTheViewer(const QByteArray &bytes, const QString &text)
{
    HeadlessPlatform host(QStringLiteral("/nonexistent-fuzz-folder"));
    MemoryFileStore files;
    files.addFolder(QStringLiteral("/fuzz"));
    files.addFile(QStringLiteral("/fuzz/a.guide"), bytes);
    files.addFile(QStringLiteral("/fuzz/other.guide"), bytes);
    Platform base = host.platform();
    Platform platform{base.messages, base.dialog, base.pictures, base.clipboard, base.program, base.windows, files};
    MainWindow w(platform);
    w.state.fso = true;
    w.state.nodeguard = true;
    w.state.docfile = QStringLiteral("/fuzz/a.guide");
    w.tb.setText(text);
    openGuide(w);
    w.window.setScaleSize(9000, 6000);
    const ViewerSteps steps = pickSteps(bytes, w.state.linkcount);
    if (steps.button >= 0 && !w.state.guidefile.isEmpty()) {
        w.linkButtonClick(steps.button);
        w.sb.setValue(w.sb.max());
    }
    switch (steps.move) {
    case ViewerSteps::Move::Back:
        w.backClick();
        break;
    case ViewerSteps::Move::BackAndForward:
        w.backClick();
        w.forwardClick();
        break;
    case ViewerSteps::Move::Main:
        w.mainClick();
        break;
    }
    w.sb.setValue(w.sb.max() / 2);
    w.window.setScaleSize(200, 100);
    check(w.state.linecount >= 0 && w.state.linkcount >= 0, "counters stay non-negative");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextFile::decode(bytes).text;
    const QStringList lines = TextFile::splitLines(text);
    checkPasses(lines);
    checkRendering(lines);
    workTheViewer(bytes, text);
    return 0;
}
