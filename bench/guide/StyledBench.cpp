// Speed of the styled guide reader on the largest corpus guide (Jargon,
// 1.5 MB), each against the page's target:
//   StyledDatabaseRead   read, decode and index the file       30 ms
//   StyledMainNode       its main node read as a styled page    30 ms
//   StyledLargestNode    its largest node (about 130 KB)         20 ms
//   StyledLinkedNode     a node reached by a link of the main node  5 ms
//   StyledFindThroughAll a Find that matches nothing, once round  30 ms
// and, before the benchmarks, the peak memory (VmHWM) of a fresh process
// that reads the database, its main node and does that Find.
//
// The corpus is read where it lies: GLIMMET_SHARED names the shared folder
// (default: the one beside the checkout). Run: bench_styled
#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledReader.h"
#include "platform/LocalFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

using namespace glimmet;
using namespace glimmet::guide;

namespace {

QString jargonPath()
{
    const char *env = std::getenv("GLIMMET_SHARED");
    const QString shared = env ? QString::fromLocal8Bit(env) : QStringLiteral(GLIMMET_DEFAULT_SHARED);
    return QDir(shared).filePath(QStringLiteral("corpus/bitplane__amigaguide-test-data__Jargon.guide"));
}

const QString kNowhere = QStringLiteral("a needle no node holds 0x1f3");

struct Jargon {
    LocalFileStore store;
    GuideLibrary library{store};
    std::shared_ptr<const GuideDatabase> guide = library.open(jargonPath());
};

int largestNode(const GuideDatabase &g)
{
    int best = 0;
    for (int n = 1; n < g.nodeCount(); ++n) {
        if (g.nodeText(n).size() > g.nodeText(best).size())
            best = n;
    }
    return best;
}

// The node the main node's first link into this guide (not to itself) goes to.
int linkedNode(GuideLibrary &library, const GuideDatabase &g)
{
    const StyledPage main = readStyledNode(library, g, g.mainNode(), 0);
    for (const StyledLink &l : main.links) {
        if (l.to && !l.to->wholeFile && l.to->file == g.path() && g.findNode(l.to->node) != g.mainNode())
            return g.findNode(l.to->node);
    }
    return -1;
}

bool skipWithoutJargon(benchmark::State &state, const Jargon &j)
{
    if (j.guide)
        return false;
    state.SkipWithError("Jargon.guide not found in the corpus");
    return true;
}

void report(benchmark::State &state, double targetMs, qint64 bytes)
{
    state.counters["target_ms"] = targetMs;
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_StyledDatabaseRead(benchmark::State &state)
{
    const QString path = jargonPath();
    LocalFileStore store;
    std::shared_ptr<const GuideDatabase> g;
    for (auto _ : state) {
        GuideLibrary library(store); // a fresh cache: the file is read each time
        g = library.open(path);
        benchmark::DoNotOptimize(g.get());
    }
    if (!g) {
        state.SkipWithError("Jargon.guide not found in the corpus");
        return;
    }
    state.counters["nodes"] = g->nodeCount();
    report(state, 30, QFileInfo(path).size());
}
BENCHMARK(BM_StyledDatabaseRead)->Unit(benchmark::kMillisecond);

void readNodeBench(benchmark::State &state, int node, double targetMs)
{
    Jargon j;
    if (skipWithoutJargon(state, j))
        return;
    if (node < 0)
        node = j.guide->mainNode();
    std::size_t paragraphs = 0, links = 0;
    for (auto _ : state) {
        const StyledPage page = readStyledNode(j.library, *j.guide, node, 0);
        paragraphs = page.paragraphs.size();
        links = page.links.size();
        benchmark::DoNotOptimize(page.paragraphs.data());
    }
    state.SetLabel(j.guide->nodeName(node).toStdString());
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["links"] = double(links);
    report(state, targetMs, j.guide->nodeText(node).size() * 2);
}

void BM_StyledMainNode(benchmark::State &state)
{
    readNodeBench(state, -1, 30);
}
BENCHMARK(BM_StyledMainNode)->Unit(benchmark::kMillisecond);

void BM_StyledLargestNode(benchmark::State &state)
{
    Jargon j;
    readNodeBench(state, j.guide ? largestNode(*j.guide) : 0, 20);
}
BENCHMARK(BM_StyledLargestNode)->Unit(benchmark::kMillisecond);

// Following a link: the library finds the (cached) guide, then the node is read.
void BM_StyledLinkedNode(benchmark::State &state)
{
    Jargon j;
    if (skipWithoutJargon(state, j))
        return;
    const int node = linkedNode(j.library, *j.guide);
    if (node < 0) {
        state.SkipWithError("the main node has no link into the guide");
        return;
    }
    for (auto _ : state) {
        const std::shared_ptr<const GuideDatabase> g = j.library.open(j.guide->path());
        const StyledPage page = readStyledNode(j.library, *g, node, 0);
        benchmark::DoNotOptimize(page.paragraphs.data());
    }
    state.SetLabel(j.guide->nodeName(node).toStdString());
    report(state, 5, j.guide->nodeText(node).size() * 2);
}
BENCHMARK(BM_StyledLinkedNode)->Unit(benchmark::kMillisecond);

void BM_StyledFindThroughAll(benchmark::State &state)
{
    Jargon j;
    if (skipWithoutJargon(state, j))
        return;
    for (auto _ : state) {
        const std::optional<GuideMatch> m = findInGuide(j.library, *j.guide, kNowhere, j.guide->mainNode(), 0);
        benchmark::DoNotOptimize(m.has_value());
    }
    report(state, 30, j.guide->text().size() * 2);
}
BENCHMARK(BM_StyledFindThroughAll)->Unit(benchmark::kMillisecond);

long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak memory of a fresh process doing what a reader of Jargon does.
void printPeakMemory()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const long before = statusKb("VmHWM");
        {
            Jargon j;
            if (j.guide) {
                const StyledPage page = readStyledNode(j.library, *j.guide, j.guide->mainNode(), 0);
                benchmark::DoNotOptimize(page.paragraphs.data());
                benchmark::DoNotOptimize(findInGuide(j.library, *j.guide, kNowhere, 0, 0));
            }
        }
        std::printf("peak memory (Jargon.guide, %.1f MB: database, main node, Find): %.1f MB "
                    "(%.1f MB before reading)\n",
                    double(QFileInfo(jargonPath()).size()) / 1e6, double(statusKb("VmHWM")) / 1024.0,
                    double(before) / 1024.0);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char **argv)
{
    printPeakMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
