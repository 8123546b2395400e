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
// its node's text. The reader's limits are scaled down (fuzzLimits) so that
// inputs reaching them stay cheap; the format's own limits are a test's. Any crash, sanitizer report or broken check is a finding.
#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledReader.h"
#include "platform/TextFile.h"
#include "platform/headless/MemoryFileStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace glimmet;
using namespace glimmet::guide;

namespace {

constexpr int kNodesRead = 64;

// The format's limits scaled down, so that inputs that reach them (an
// @embed of itself, a macro calling itself) stay cheap and reach them often.
StyledLimits fuzzLimits()
{
    StyledLimits l;
    l.macroDepth = 6;
    l.macroBudget = 4096;
    l.embedDepth = 2;
    l.embedBytes = 64 * 1024;
    l.embedBudget = 32 * 1024;
    return l;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void checkPage(const StyledPage &page)
{
    for (const StyledParagraph &p : page.paragraphs) {
        for (size_t r = 0; r < p.runs.size(); ++r) {
            check(!p.runs[r].text.isEmpty(), "no empty run");
            check(r == 0 || !sameAttributes(p.runs[r - 1], p.runs[r]), "neighbouring runs differ");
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
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/fuzz"));
    GuideLibrary library(store);
    const auto serve = [&]() {
        store.addFile(QStringLiteral("/fuzz/a.guide"), bytes);
        store.addFile(QStringLiteral("/fuzz/other.guide"), bytes);
        store.addFile(QStringLiteral("/fuzz/part.txt"), bytes);
        return library.open(QStringLiteral("/fuzz/a.guide"));
    };
    std::shared_ptr<const GuideDatabase> guide = serve();
    if (!guide) {
        bytes.prepend("@database fuzz\n");
        guide = serve();
    }
    check(guide != nullptr, "a text beginning with @database is a guide");

    // The shown texts of the nodes read, for the search's checks: a node's
    // text is the same whether or not its links are resolved.
    const int nodes = std::min(guide->nodeCount(), kNodesRead);
    std::vector<QString> shown;
    shown.reserve(size_t(nodes));
    for (int n = 0; n < nodes; ++n) {
        check(guide->findNode(guide->nodeName(n)) <= n, "a node's name finds it or an earlier namesake");
        const StyledPage page = readStyledNode(library, *guide, n, 0, fuzzLimits());
        checkPage(page);
        shown.push_back(page.shownText());
    }
    const StyledPage text = readStyledText(guide->path(), guide->text().left(4096));
    check(text.links.empty(), "a text page has no links");

    // Find: a needle from the first node's text, found at once from its
    // start and once round from just after it.
    if (guide->nodeCount() > 0) {
        const QString needle = shown.front().left(2);
        const std::optional<GuideMatch> m = findInGuide(library, *guide, needle, 0, 0, fuzzLimits());
        check(needle.isEmpty() ? !m : (m && m->node == 0 && m->start == 0), "a node's own text is found at its start");
        if (guide->nodeCount() <= 4 && m) {
            const std::optional<GuideMatch> again = findInGuide(library, *guide, needle, 0, 1, fuzzLimits());
            check(again.has_value(), "once round finds the first match again at the latest");
            const QString &at = shown[size_t(again->node)];
            check(again->start >= 0 && again->start + again->length <= at.size(), "a match lies in its node's text");
        }
    }
    return 0;
}
