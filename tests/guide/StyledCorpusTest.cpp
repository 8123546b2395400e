// Every node of every guide in the shared corpus read as a styled page
// (real guides: CR LF, NUL bytes, broken structure, several encodings,
// macros): each page must be whole - no empty run, no two neighbouring runs
// of one look, every run's link listed, every link followed somewhere or
// with its message - and no in-line command may be left in its shown text.
#include "support/Corpus.h"

#include "guide/GuideLibrary.h"
#include "guide/StyledReader.h"
#include "platform/LocalFileStore.h"

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

using namespace guide;

bool sameLook(const StyledRun &a, const StyledRun &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.fg == b.fg && a.bg == b.bg
        && a.link == b.link;
}

void expectWholePage(const StyledPage &page)
{
    for (const StyledParagraph &p : page.paragraphs) {
        for (size_t r = 0; r < p.runs.size(); ++r) {
            EXPECT_FALSE(p.runs[r].text.isEmpty()) << "empty run";
            if (r > 0) {
                EXPECT_FALSE(sameLook(p.runs[r - 1], p.runs[r])) << "runs not merged";
            }
            EXPECT_LT(p.runs[r].link, int(page.links.size()));
        }
    }
    for (const StyledLink &l : page.links) {
        if (l.kind == StyledLinkKind::Link) {
            EXPECT_TRUE(l.to.has_value() != !l.failure.isEmpty()) << l.target.toStdString();
        } else {
            EXPECT_FALSE(l.to.has_value());
        }
    }
}

// Each "@{" shown must stand in the node as text: escaped ("\@{") or
// without a "}" after it on its line.
bool everyShownCommandIsText(QStringView node, const QString &shown)
{
    if (!shown.contains(QLatin1String("@{")))
        return true;
    qsizetype allowed = node.count(QLatin1String("\\@{"));
    for (QStringView line : node.split(u'\n')) {
        const qsizetype last = line.lastIndexOf(u"@{");
        if (last >= 0 && line.indexOf(u'}', last) < 0)
            allowed += line.count(u"@{");
    }
    return shown.count(QLatin1String("@{")) <= allowed;
}

TEST(StyledCorpus, EveryNodeOfEveryGuideReadsWhole)
{
    GLIMMET_SKIP_WITHOUT_CORPUS();
    LocalFileStore store;
    GuideLibrary library(store);
    for (const QString &path : corpusGuides()) {
        SCOPED_TRACE(path.toStdString());
        const std::shared_ptr<const GuideDatabase> guide = library.open(path);
        if (!guide)
            continue; // named like a guide, but no @database line
        for (int n = 0; n < guide->nodeCount(); ++n) {
            SCOPED_TRACE(guide->nodeName(n).toStdString());
            const StyledPage page = readStyledNode(library, *guide, n, 0);
            expectWholePage(page);
            EXPECT_TRUE(everyShownCommandIsText(guide->nodeText(n), page.shownText()));
        }
    }
}

} // namespace
} // namespace glimmet::test
