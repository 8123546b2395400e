// Fuzz target: arbitrary bytes as a guide file.
//
// The bytes are served from an in-memory file store as "/fuzz/a.guide" (and
// as "/fuzz/other.guide", for cross-file links) and decoded as any guide
// file is (UTF-16 with its mark, UTF-8, else Windows-1252). Then:
// - every line is run through each preparation pass and compared with the
//   passes as the format states them (changing the line in place);
// - the whole file is rendered as one node, and the page is checked to be
//   one rendering's outcome;
// - the guide is opened in a main window as startup opens it, and its
//   links, Back, Forward, Main, the scroll bar and a resize are worked.
// Any crash, sanitizer report or broken check is a finding.
#include "app/GuideOpening.h"
#include "app/MainWindow.h"
#include "guide/GuideFormat.h"
#include "guide/LineListStream.h"
#include "guide/PageRenderer.h"
#include "platform/TextFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/MemoryFileStore.h"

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

void checkPasses(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.size() > 512)
            continue; // the literal form is quadratic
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
    const int links = std::min<int>(w.state.linkcount, 8);
    for (int k = 0; k < links && !w.state.guidefile.isEmpty(); ++k) {
        w.linkButtonClick(k);
        w.sb.setValue(w.sb.max());
        w.backClick();
    }
    w.forwardClick();
    w.sb.setValue(w.sb.max() / 2);
    w.window.setScaleSize(200, 100);
    w.mainClick();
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
