// Fuzz target: arbitrary bytes as a guide file for the styled reader.
//
// The bytes are served from memory as "/fuzz/a.guide" (made a guide by a
// leading "@database" line when they lack one), and also as
// "/fuzz/other.guide" and "/fuzz/part.txt", so that cross-file links and
// @embed read them again. Every node (up to a bound, so that one input stays
// cheap) is read as a styled page, the whole file is read as a text page,
// and the guide is searched once round. Checks stay linear in the page:
// no empty run, neighbouring runs differ, each run's link is listed, each
// link of kind "link" goes somewhere or says why not, a search match lies in
// its node's text. Any crash, sanitizer report or broken check is a finding.
#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledReader.h"
#include "platform/TextFile.h"
#include "platform/headless/MemoryFileStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace glimmet;
using namespace glimmet::guide;

namespace {

constexpr int kNodesRead = 64;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool sameLook(const StyledRun &a, const StyledRun &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.fg == b.fg && a.bg == b.bg
        && a.link == b.link;
}

void checkPage(const StyledPage &page)
{
    for (const StyledParagraph &p : page.paragraphs) {
        for (size_t r = 0; r < p.runs.size(); ++r) {
            check(!p.runs[r].text.isEmpty(), "no empty run");
            check(r == 0 || !sameLook(p.runs[r - 1], p.runs[r]), "neighbouring runs differ");
            check(p.runs[r].link < int(page.links.size()), "a run's link is listed");
        }
    }
    for (const StyledLink &l : page.links) {
        if (l.kind == StyledLinkKind::Link)
            check(l.to.has_value() != !l.failure.isEmpty(), "a link goes somewhere or says why not");
        else
            check(!l.to.has_value() && l.failure.isEmpty(), "a command goes nowhere");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!GuideDatabase::isGuideText(TextFile::decode(bytes).text))
        bytes.prepend("@database fuzz\n");
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/fuzz"));
    store.addFile(QStringLiteral("/fuzz/a.guide"), bytes);
    store.addFile(QStringLiteral("/fuzz/other.guide"), bytes);
    store.addFile(QStringLiteral("/fuzz/part.txt"), bytes);
    GuideLibrary library(store);
    const std::shared_ptr<const GuideDatabase> guide = library.open(QStringLiteral("/fuzz/a.guide"));
    check(guide != nullptr, "a text beginning with @database is a guide");

    const int nodes = std::min(guide->nodeCount(), kNodesRead);
    for (int n = 0; n < nodes; ++n) {
        check(guide->findNode(guide->nodeName(n)) <= n, "a node's name finds it or an earlier namesake");
        checkPage(readStyledNode(library, *guide, n, 0));
    }
    const StyledPage text = readStyledText(guide->path(), guide->text());
    check(text.links.empty(), "a text page has no links");

    if (guide->nodeCount() > 0 && size >= 2) {
        const QString needle = QString::fromLatin1(reinterpret_cast<const char *>(data), 2);
        if (const std::optional<GuideMatch> m = findInGuide(library, *guide, needle, 0, 0)) {
            const QString shown = readStyledNodeText(library, *guide, m->node).shownText();
            check(m->start >= 0 && m->start + m->length <= shown.size(), "a match lies in its node's text");
        }
    }
    return 0;
}
