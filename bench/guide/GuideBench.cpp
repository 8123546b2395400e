// Speed of the guide view: opening a large guide on its main node, showing
// a node again, rendering a large node from memory, a link click on a page
// of 160 buttons, a scroll change, and a failed search in a three-line guide.
//
// The corpus guides are read where they lie: GLIMMET_SHARED names the shared
// folder (default: the one beside the checkout). Run: bench_guide
#include "app/MainWindow.h"
#include "guide/GuideFormat.h"
#include "guide/LineListStream.h"
#include "guide/PageRenderer.h"
#include "page/History.h"
#include "platform/LocalFileStore.h"
#include "platform/TextFile.h"
#include "platform/headless/HeadlessPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace glimmet;

namespace {

QString corpusPath(const char *name)
{
    const char *env = std::getenv("GLIMMET_SHARED");
    const QString shared = env ? QString::fromLocal8Bit(env) : QStringLiteral(GLIMMET_DEFAULT_SHARED);
    return QDir(shared).filePath(QStringLiteral("corpus/") + QLatin1String(name));
}

// A viewer on the headless platform with a scratch program folder.
struct Session {
    Session() : host(dir.path()), w(std::make_unique<MainWindow>(host.platform())) {}
    QString write(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
        return path;
    }
    void show(const QString &reference)
    {
        w->List1.append(reference);
        w->List1.setPosition(w->List1.count() - 1);
        w->ReadSelLink();
    }
    QTemporaryDir dir;
    HeadlessPlatform host;
    std::unique_ptr<MainWindow> w;
};

const char *const kLarge[] = {
    "bitplane__amigaguide-test-data__Jargon.guide",
    "bitplane__amigaguide-test-data__gcc.guide",
    "bitplane__amigaguide-test-data__AmyTrekGuide.guide",
};

// Startup on the guide: load into tb, open it, render the main node.
void BM_OpenGuide(benchmark::State &state)
{
    const QString path = corpusPath(kLarge[state.range(0)]);
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("corpus guide not found");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().section(QLatin1String("__"), -1).toStdString());
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        state.ResumeTiming();
        session->w->load(path);
        session->w->show();
        benchmark::DoNotOptimize(session->w->state.linecount);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_OpenGuide)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The main node shown again (Back, Forward, Main): the file is read anew.
void BM_ShowMainNodeAgain(benchmark::State &state)
{
    const QString path = corpusPath(kLarge[state.range(0)]);
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("corpus guide not found");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().section(QLatin1String("__"), -1).toStdString());
    Session s;
    s.w->load(path);
    s.w->show();
    for (auto _ : state) {
        s.w->ReadSelLink();
        benchmark::DoNotOptimize(s.w->state.linecount);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ShowMainNodeAgain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The file read alone, as every page reads it: open through the file store
// (read and decode the whole file) and read every line.
void BM_ReadEveryLine(benchmark::State &state)
{
    const QString path = corpusPath(kLarge[state.range(0)]);
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("corpus guide not found");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().section(QLatin1String("__"), -1).toStdString());
    LocalFileStore files;
    for (auto _ : state) {
        std::unique_ptr<TextStream> stream = TextFile::openStream(files, path);
        QString line;
        qint64 lines = 0;
        while (stream && stream->readLine(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ReadEveryLine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The largest node of Jargon (133 KB) rendered from lines in memory.
void BM_RenderLargeNodeFromMemory(benchmark::State &state)
{
    const QString path = corpusPath(kLarge[0]);
    const std::optional<DecodedText> text = TextFile::read(path);
    if (!text) {
        state.SkipWithError("corpus guide not found");
        return;
    }
    // The longest node: from a header to the next end line.
    const QStringList lines = TextFile::splitLines(text->text);
    QStringList best;
    QStringList current;
    bool inNode = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("@NODE"), Qt::CaseInsensitive)) {
            current.clear();
            inNode = true;
            continue;
        }
        if (!inNode)
            continue;
        current.append(line);
        if (guide::beginsEndLine(line)) {
            inNode = false;
            if (current.join(QLatin1Char('\n')).size() > best.join(QLatin1Char('\n')).size())
                best = current;
        }
    }
    qint64 bytes = 0;
    for (const QString &l : best)
        bytes += l.size() + 1;
    int links = 0;
    for (auto _ : state) {
        guide::LineListStream stream(best);
        const guide::RenderedPage page = guide::renderNode(&stream, kPageOrigin);
        links = page.linkcount;
        benchmark::DoNotOptimize(page.text.size());
    }
    state.counters["lines"] = double(best.size());
    state.counters["links"] = links;
    state.SetBytesProcessed(state.iterations() * bytes * 2);
}
BENCHMARK(BM_RenderLargeNodeFromMemory)->Unit(benchmark::kMillisecond);

// A guide of 200 nodes, each a page of 160 link buttons (10 lines of 16);
// link k of every page leads to node k + 40.
QString manyButtonGuide()
{
    QString text = QStringLiteral("@DATABASE buttons\n");
    for (int n = 0; n < 200; ++n) {
        text += n == 0 ? QStringLiteral("@NODE Main \"N0\"\n") : QStringLiteral("@NODE N%1 \"N%1\"\n").arg(n);
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 16; ++col) {
                const int k = row * 16 + col;
                text += QStringLiteral("@{\"L%1\" LINK N%2} ").arg(k).arg(k + 40);
            }
            text += QLatin1Char('\n');
        }
        text += QStringLiteral("Some text after the links.\n@ENDNODE\n");
    }
    return text;
}

void BM_LinkClickOnAPageOf160Buttons(benchmark::State &state)
{
    Session s;
    const QString path = s.write(QStringLiteral("buttons.guide"), manyButtonGuide());
    s.w->load(path);
    s.w->show();
    if (s.w->state.linkcount != kLinkButtons) {
        state.SkipWithError("page did not render 160 buttons");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        s.w->linkButtonClick(k);
        k = (k + 1) % kLinkButtons;
        if (s.w->List1.count() > 30000) { // the history's 16-bit count
            state.PauseTiming();
            s.w->List1.clear();
            s.w->List1.append(QStringLiteral("@NODE Main"));
            s.w->List1.setPosition(0);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(s.w->state.linkcount);
    state.counters["guide_kB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_LinkClickOnAPageOf160Buttons)->Unit(benchmark::kMicrosecond);

// One scroll change: the page label and all 160 buttons move.
void BM_ScrollChange(benchmark::State &state)
{
    Session s;
    QString text = QStringLiteral("@NODE Main\n");
    for (int line = 0; line < 1000; ++line)
        text += line < kLinkButtons ? QStringLiteral("@{\"b\" LINK Main}\n") : QStringLiteral("text\n");
    text += QStringLiteral("@ENDNODE\n");
    s.w->load(s.write(QStringLiteral("scroll.guide"), text));
    s.w->show();
    int position = 0;
    for (auto _ : state) {
        position = position == 500 ? 137 : 500;
        s.w->sb.setValue(position);
    }
    benchmark::DoNotOptimize(s.w->CmdBtn[kLinkButtons - 1].top());
}
BENCHMARK(BM_ScrollChange)->Unit(benchmark::kMicrosecond);

// A node the three-line guide does not hold: 32760 attempts, then the
// give-up with its message and New text file.
void BM_FailedSearchInAThreeLineGuide(benchmark::State &state)
{
    Session s;
    const QString path = s.write(QStringLiteral("three.guide"), QStringLiteral("@NODE Main\nx\n@ENDNODE\n"));
    s.w->load(path);
    s.w->show();
    s.w->List1.append(QStringLiteral("@NODE Missing"));
    s.w->List1.setPosition(s.w->List1.count() - 1);
    for (auto _ : state) {
        s.w->state.guidefile = path;
        s.w->ReadSelLink();
        if (s.host.messages.size() > 1000)
            s.host.messages.clear();
    }
    benchmark::DoNotOptimize(s.w->state.guidefile);
}
BENCHMARK(BM_FailedSearchInAThreeLineGuide)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
