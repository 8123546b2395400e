/*
 * Serves guide pages to the viewer's tests from nodes held in memory, with a matching guide file
 * on disk for code that reads the file itself. A guide must be added first, and the path returned
 * then is the key by which later page requests and searches look it up. Node pages are built
 * afresh from memory on each request, and a search runs over those same pages, so its offsets fit
 * the text they show. Text pages bypass the map and read the disk, so they work for a path that
 * was never added. The free functions at the end build links for the nodes.
 */
#include "FakeGuides.h"

#include "support/Viewer.h"

#include <QFile>

namespace glimmet::test {

using namespace guide;

namespace {

int nodeIndex(const std::vector<FakeNode> &nodes, const QString &name)
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

StyledParagraph paragraph(const QString &text, int sourceLine)
{
    StyledParagraph p;
    p.sourceLine = sourceLine;
    // An empty line still yields a paragraph, just without runs, so paragraph indices keep
    // matching line numbers.
    if (!text.isEmpty())
        p.runs.push_back(StyledRun{text});
    return p;
}

} // namespace

QString FakeGuides::add(const Scratch &dir, const QString &fileName, std::vector<FakeNode> nodes)
{
    QByteArray text = "@database test\n";
    for (const FakeNode &n : nodes) {
        text += "@node " + n.name.toUtf8() + " \"" + n.name.toUtf8() + " title\"\n";
        for (const QString &l : n.lines)
            text += l.toUtf8() + "\n";
        text += "@endnode\n";
    }
    const QString path = dir.write(fileName, text);
    // Fills only a missing `main`, and must run before the move below empties `nodes`.
    for (FakeNode &n : nodes)
        if (!n.nav.main)
            n.nav.main = nodeTarget(path, nodes.front().name);
    guides_[path] = std::move(nodes);
    return path;
}

std::shared_ptr<const StyledPage> FakeGuides::nodePage(const QString &file, const QString &node, int line)
{
    const auto g = guides_.find(file);
    if (g == guides_.end())
        return nullptr;
    // An empty name means the first node; an unknown one gives -1 and so no page.
    const int i = node.isEmpty() ? 0 : nodeIndex(g->second, node);
    if (i < 0)
        return nullptr;
    const FakeNode &n = g->second[size_t(i)];
    auto page = std::make_shared<StyledPage>();
    page->file = file;
    page->node = n.name;
    page->title = n.name + QStringLiteral(" title");
    page->line = line;
    for (int k = 0; k < n.lines.size(); ++k)
        page->paragraphs.push_back(paragraph(n.lines[k], k));
    page->links = n.links;
    page->nav = n.nav;
    return page;
}

std::shared_ptr<const StyledPage> FakeGuides::textPage(const QString &file, TextFile::ReadFailure *failure)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = TextFile::ReadFailure::Unreadable;
        return nullptr;
    }
    auto page = std::make_shared<StyledPage>();
    page->kind = StyledKind::Text;
    page->file = file;
    // A final line feed leaves an empty last paragraph: "a\n" gives two.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int k = 0; k < lines.size(); ++k)
        page->paragraphs.push_back(paragraph(lines[k], k));
    return page;
}

// Once round: the rest of the start node, the nodes after it, the nodes
// before it, then the start node's text before the start.
std::optional<StyledMatch> FakeGuides::find(const QString &file, const QString &node, int start,
                                            const QString &needle)
{
    ++finds;
    const auto g = guides_.find(file);
    if (g == guides_.end())
        return std::nullopt;
    const std::vector<FakeNode> &nodes = g->second;
    // An unknown node gives -1, raised to 0, so the search begins in the first node.
    const int first = std::max(0, nodeIndex(nodes, node));
    const int count = int(nodes.size());
    // One step more than there are nodes: with three nodes and a start in the second, the order is
    // 1, 2, 0, 1.
    for (int step = 0; step <= count; ++step) {
        const int i = (first + step) % count;
        const QString text = nodePage(file, nodes[size_t(i)].name, 0)->shownText();
        const int from = step == 0 ? start : 0;
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // Back in the start node, only a match beginning before `start` counts. In "abcabc" with
        // start 4, "abc" is missed at first and found here at 0.
        if (step == count && at >= start)
            break;
        return StyledMatch{nodes[size_t(i)].name, int(at), int(needle.size())};
    }
    return std::nullopt;
}

StyledTarget nodeTarget(const QString &file, const QString &node)
{
    return StyledTarget{file, node, node.isEmpty()};
}

StyledLink linkTo(const QString &file, const QString &node)
{
    StyledLink l;
    l.label = QStringLiteral("go");
    l.kind = StyledLinkKind::Link;
    l.target = file + QLatin1Char('/') + node;
    l.to = nodeTarget(file, node);
    return l;
}

StyledLink commandLink(StyledLinkKind kind, const QString &target)
{
    StyledLink l;
    l.label = QStringLiteral("run");
    l.kind = kind;
    l.target = target;
    return l;
}

StyledLink brokenLink(const QString &failure)
{
    // `to` keeps its default; the link carries `failure` instead.
    StyledLink l;
    l.label = QStringLiteral("broken");
    l.kind = StyledLinkKind::Link;
    l.target = QStringLiteral("nowhere");
    l.failure = failure;
    return l;
}

} // namespace glimmet::test
