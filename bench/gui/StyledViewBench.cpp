// bench_styled_view: the desktop styled page view on generated pages, on
// Qt's offscreen platform: a large node opened and drawn, a resize that
// reflows its wrapped paragraphs, a jump to its end (a Find match there),
// Tab to the next link, and a node that is one paragraph of 20,000 links,
// or of 1,000,000 (opened, then scrolled to its middle and to its end).
// Each figure is the view's work for the step with its paint.
#include "guide/StyledPage.h"
#include "platform/qt/StyledPageView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace glimmet;

// About 130 KB of shown text in 2,600 wrapped paragraphs, a bold word and
// a link in every fifth one: the size of the largest node of a large guide.
std::shared_ptr<const guide::StyledPage> largeNode()
{
    auto page = std::make_shared<guide::StyledPage>();
    page->wrap = guide::StyledWrap::Smart;
    for (int i = 0; i < 2600; ++i) {
        guide::StyledParagraph par;
        par.wrap = true;
        par.sourceLine = i * 2;
        guide::StyledRun lead;
        lead.text = QStringLiteral("Entry %1: ").arg(i);
        lead.bold = true;
        par.runs.push_back(lead);
        guide::StyledRun body;
        body.text = QStringLiteral("a paragraph of running text that wraps at the page's width, about fifty "
                                   "characters more. ");
        par.runs.push_back(body);
        if (i % 5 == 0) {
            guide::StyledLink link;
            link.label = QStringLiteral("see also %1").arg(i + 1);
            link.kind = guide::StyledLinkKind::Link;
            link.target = QStringLiteral("entry%1").arg(i + 1);
            guide::StyledRun label;
            label.text = link.label;
            label.link = int(page->links.size());
            page->links.push_back(link);
            par.runs.push_back(label);
        }
        page->paragraphs.push_back(std::move(par));
    }
    return page;
}

std::shared_ptr<const guide::StyledPage> manyLinks(int count = 20000)
{
    auto page = std::make_shared<guide::StyledPage>();
    guide::StyledParagraph par;
    par.wrap = true;
    for (int i = 0; i < count; ++i) {
        guide::StyledLink link;
        link.label = QStringLiteral("L%1").arg(i);
        link.kind = guide::StyledLinkKind::Link;
        link.target = link.label;
        guide::StyledRun label;
        label.text = link.label;
        label.link = i;
        page->links.push_back(link);
        par.runs.push_back(label);
        guide::StyledRun blank;
        blank.text = QStringLiteral(" ");
        par.runs.push_back(blank);
    }
    page->paragraphs.push_back(std::move(par));
    return page;
}

struct View {
    qt::StyledPageView view;
    View()
    {
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
    }
    void paint() { benchmark::DoNotOptimize(view.viewport()->grab()); }
};

void BM_OpenLargeNode(benchmark::State &state)
{
    const auto page = largeNode();
    View v;
    for (auto _ : state) {
        v.view.setPage(page);
        v.paint();
    }
}
BENCHMARK(BM_OpenLargeNode)->Unit(benchmark::kMillisecond);

void BM_ResizeReflows(benchmark::State &state)
{
    View v;
    v.view.setPage(largeNode());
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        v.view.resize(narrow ? 500 : 800, 600);
        v.paint();
    }
}
BENCHMARK(BM_ResizeReflows)->Unit(benchmark::kMillisecond);

void BM_SelectAtTheEnd(benchmark::State &state)
{
    const auto page = largeNode();
    const int length = int(page->shownText().size());
    View v;
    for (auto _ : state) {
        state.PauseTiming();
        v.view.setPage(page);
        v.paint();
        state.ResumeTiming();
        v.view.setSelection(length - 10, 5);
        v.paint();
    }
}
BENCHMARK(BM_SelectAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_TabToNextLink(benchmark::State &state)
{
    View v;
    v.view.setPage(largeNode());
    v.view.setFocus();
    for (auto _ : state) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(&v.view, &tab);
        if (v.view.focusedLink() < 0)
            v.view.focusLink(0);
        v.paint();
    }
}
BENCHMARK(BM_TabToNextLink)->Unit(benchmark::kMillisecond);

void BM_OpenParagraphOfManyLinks(benchmark::State &state)
{
    const auto page = manyLinks();
    View v;
    for (auto _ : state) {
        v.view.setPage(page);
        v.paint();
    }
}
BENCHMARK(BM_OpenParagraphOfManyLinks)->Unit(benchmark::kMillisecond);

void BM_OpenParagraphOfMillionLinks(benchmark::State &state)
{
    const auto page = manyLinks(1000000);
    View v;
    for (auto _ : state) {
        v.view.setPage(page);
        v.paint();
    }
}
BENCHMARK(BM_OpenParagraphOfMillionLinks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollParagraphOfMillionLinks(benchmark::State &state)
{
    const auto page = manyLinks(1000000);
    View v;
    v.view.setPage(page);
    v.paint();
    QScrollBar *bar = v.view.verticalScrollBar();
    bool middle = false;
    for (auto _ : state) {
        middle = !middle;
        bar->setValue(middle ? bar->maximum() / 2 : bar->maximum());
        v.paint();
    }
}
BENCHMARK(BM_ScrollParagraphOfMillionLinks)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
