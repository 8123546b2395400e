// Speed and memory of the text view's core on large documents.
//
// Generates text files of 1, 10 and 100 MB in a scratch folder and measures:
//   LoadFile        TextBox::loadFile: time, and the peak memory of a fresh
//                   process that loads the file (VmHWM from /proc/self/status);
//                   LoadFileWindows1252 and LoadFileUtf16 the same for the
//                   other encodings (see Form)
//   Find            a search that fails (the whole text is scanned), as the
//                   text box's find and as the FindNext handler runs it
//   SelectAll/Copy  Select all + Copy as text through the Edit menu handlers,
//                   the text box's select-all + selText on their own, and a
//                   selText that must copy (all but the first character)
//
//   bench_text [--benchmark_filter=REGEX] ...   the usual Google Benchmark flags
//
// Each memory figure comes from a fresh process, bench_text_peak, that loads
// the file and nothing else.
#include "app/MainWindow.h"
#include "app/TextBox.h"
#include "platform/LocalFileStore.h"
#include "platform/headless/HeadlessPlatform.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using glimmet::HeadlessPlatform;
using glimmet::MainWindow;
using glimmet::TextBox;

constexpr qint64 kMB = 1024 * 1024;
// Never among the generated words, so a search for it scans the whole text.
const QString kAbsent = QStringLiteral("Glimmet");

// --- Generated documents ---

// Prose-like ASCII lines of 20 to 100 characters with LF ends, exactly
// `bytes` long, from a fixed pseudo-random sequence.
QByteArray makeText(qint64 bytes)
{
    static const char *const words[] = {
        "the", "viewer", "reads", "a", "text", "file", "line", "by", "of", "and",
        "page", "node", "window", "search", "again", "quick", "brown", "fox",
        "jumps", "over", "lazy", "dog", "amiga", "guide", "button", "scroll",
        "picture", "frame", "menu", "open", "save", "print", "copy", "select"};
    constexpr int nWords = int(sizeof words / sizeof words[0]);
    QByteArray out;
    out.reserve(bytes);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    int lineLen = 0;
    int lineWant = 20 + int(next() % 81);
    while (out.size() < bytes) {
        if (lineLen >= lineWant) {
            out.append('\n');
            lineLen = 0;
            lineWant = 20 + int(next() % 81);
            continue;
        }
        const char *w = words[next() % nWords];
        if (lineLen > 0) {
            out.append(' ');
            ++lineLen;
        }
        out.append(w);
        lineLen += int(std::strlen(w));
    }
    out.truncate(bytes - 1);
    out.append('\n');
    return out;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The forms a generated document is written in: the prose as it is
// (ASCII, which is UTF-8), with one Windows-1252 byte just before its end
// (found only after the whole file was read as UTF-8, so it is read again
// from the start), and as UTF-16 LE with a byte-order mark. Each file is
// `mb` megabytes long.
enum class Form { Ascii, Windows1252AtEnd, Utf16 };

QByteArray makeDocument(int mb, Form form)
{
    if (form != Form::Utf16) {
        QByteArray bytes = makeText(mb * kMB);
        if (form == Form::Windows1252AtEnd)
            bytes[bytes.size() - 2] = '\xE9';
        return bytes;
    }
    const QByteArray half = makeText(mb * kMB / 2 - 1);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(mb * kMB);
    for (char c : half)
        bytes.append(c).append('\0');
    return bytes;
}

// The path of the generated document of `mb` megabytes (made on first use).
QString documentPath(int mb, Form form = Form::Ascii)
{
    static std::map<std::pair<int, Form>, QString> made;
    auto it = made.find({mb, form});
    if (it != made.end())
        return it->second;
    const QString path = scratch().filePath(QStringLiteral("text-%1MB-%2.txt").arg(mb).arg(int(form)));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(makeDocument(mb, form)) != mb * kMB)
        return QString();
    f.close();
    made[{mb, form}] = path;
    return path;
}

// One loaded viewer at a time (a 100 MB document holds 200 MB of text).
struct LoadedViewer {
    int mb = 0;
    std::unique_ptr<HeadlessPlatform> host;
    std::unique_ptr<MainWindow> w;
};

LoadedViewer *loadedViewer(int mb)
{
    static LoadedViewer v;
    if (v.w && v.mb == mb)
        return &v;
    v.w.reset();
    v.host = std::make_unique<HeadlessPlatform>(scratch().path());
    v.w = std::make_unique<MainWindow>(v.host->platform());
    v.mb = mb;
    if (!v.w->tb.loadFile(v.host->platform().store, documentPath(mb))) {
        v.w.reset();
        return nullptr;
    }
    return &v;
}

MainWindow *viewerWith(int mb)
{
    LoadedViewer *v = loadedViewer(mb);
    return v ? v->w.get() : nullptr;
}

// --- Peak memory in a fresh process ---

struct PeakFigures {
    bool ok = false;
    double peakMB = 0;   // the process's high-water mark after the load
    double growthMB = 0; // how much the load raised it
};

PeakFigures measurePeakLoad(const QString &path)
{
    PeakFigures fig;
    int fds[2];
    if (pipe(fds) != 0)
        return fig;
    const QByteArray p = path.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(GLIMMET_PEAK_LOAD_PROGRAM, GLIMMET_PEAK_LOAD_PROGRAM, p.constData(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return fig;
    }
    char buf[128] = {};
    const ssize_t got = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long before = 0, after = 0;
    long long units = 0;
    if (got > 0 && std::sscanf(buf, "%ld %ld %lld", &before, &after, &units) == 3 && units >= 0
        && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        fig.ok = true;
        fig.peakMB = after / 1024.0;
        fig.growthMB = (after - before) / 1024.0;
    }
    return fig;
}

// --- Benchmarks (argument: document size in MB) ---

void loadDocument(benchmark::State &state, Form form)
{
    const int mb = int(state.range(0));
    const QString path = documentPath(mb, form);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the document");
        return;
    }
    glimmet::LocalFileStore store;
    for (auto _ : state) {
        TextBox tb;
        if (!tb.loadFile(store, path)) {
            state.SkipWithError("loadFile failed");
            return;
        }
        benchmark::DoNotOptimize(tb.text().size());
    }
    state.SetBytesProcessed(state.iterations() * mb * kMB);
    const PeakFigures fig = measurePeakLoad(path);
    if (!fig.ok) {
        state.SkipWithError("the peak-memory process failed");
        return;
    }
    state.counters["peak_MB"] = fig.peakMB;
    state.counters["growth_MB"] = fig.growthMB;
}

void LoadFile(benchmark::State &state)
{
    loadDocument(state, Form::Ascii);
}

void LoadFileWindows1252(benchmark::State &state)
{
    loadDocument(state, Form::Windows1252AtEnd);
}

void LoadFileUtf16(benchmark::State &state)
{
    loadDocument(state, Form::Utf16);
}

void TextBoxFindFails(benchmark::State &state)
{
    const int mb = int(state.range(0));
    MainWindow *w = viewerWith(mb);
    if (!w) {
        state.SkipWithError("could not load the document");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w->tb.find(kAbsent, 0, 0));
    state.SetBytesProcessed(state.iterations() * mb * kMB);
}

// F3: the FindNext handler with a search text the document does not hold.
void FindNextFails(benchmark::State &state)
{
    const int mb = int(state.range(0));
    MainWindow *w = viewerWith(mb);
    if (!w) {
        state.SkipWithError("could not load the document");
        return;
    }
    // The handler must really search: the document's last four letters are
    // found at their true place first.
    const QString &text = w->tb.text();
    qint64 end = text.size();
    while (end > 0 && !text.at(end - 1).isLetter())
        --end;
    const qint64 probe = end - 4;
    w->vars.lastsearch = text.mid(probe, 4);
    w->vars.lastfound = QString::number(probe);
    w->FindNext();
    if (probe < 0 || w->vars.lastfound != QString::number(probe + 1)) {
        state.SkipWithError("FindNext did not find the document's last letters");
        return;
    }
    w->vars.lastsearch = kAbsent;
    for (auto _ : state) {
        w->vars.lastfound = QStringLiteral("0");
        w->FindNext();
    }
    if (w->vars.lastfound != QLatin1String("0"))
        state.SkipWithError("FindNext found text that is not there");
    state.SetBytesProcessed(state.iterations() * mb * kMB);
}

// Select all + selText: the whole text is handed out shared (QString's
// implicit sharing), so this costs no copy at all.
void TextBoxSelectAllSelText(benchmark::State &state)
{
    const int mb = int(state.range(0));
    MainWindow *w = viewerWith(mb);
    if (!w) {
        state.SkipWithError("could not load the document");
        return;
    }
    for (auto _ : state) {
        w->tb.setSelStart(0);
        w->tb.setSelLength(w->tb.text().size());
        const QString copied = w->tb.selText();
        benchmark::DoNotOptimize(copied.size());
    }
    state.SetBytesProcessed(state.iterations() * mb * kMB);
}

// selText of all but the first character: a real copy of the text.
void TextBoxSelTextCopies(benchmark::State &state)
{
    const int mb = int(state.range(0));
    MainWindow *w = viewerWith(mb);
    if (!w) {
        state.SkipWithError("could not load the document");
        return;
    }
    for (auto _ : state) {
        w->tb.setSelStart(1);
        w->tb.setSelLength(w->tb.text().size() - 1);
        const QString copied = w->tb.selText();
        benchmark::DoNotOptimize(copied.constData());
    }
    state.SetBytesProcessed(state.iterations() * mb * kMB);
}

// Ctrl+A then Ctrl+C: the Edit menu's Select all and Copy as text.
void SelectAllCopyAsText(benchmark::State &state)
{
    const int mb = int(state.range(0));
    LoadedViewer *v = loadedViewer(mb);
    if (!v) {
        state.SkipWithError("could not load the document");
        return;
    }
    for (auto _ : state) {
        v->host->clipboardText.clear();
        v->w->editMenuClick(glimmet::EditItem::SelectAll);
        v->w->editMenuClick(glimmet::EditItem::CopyAsText);
    }
    if (v->host->clipboardText.size() != v->w->tb.text().size())
        state.SkipWithError("Copy as text did not copy the whole document");
    state.SetBytesProcessed(state.iterations() * mb * kMB);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(LoadFile)->Apply(sizes);
BENCHMARK(LoadFileWindows1252)->Apply(sizes);
BENCHMARK(LoadFileUtf16)->Apply(sizes);
BENCHMARK(TextBoxFindFails)->Apply(sizes);
BENCHMARK(FindNextFails)->Apply(sizes);
BENCHMARK(TextBoxSelectAllSelText)->Apply(sizes);
BENCHMARK(TextBoxSelTextCopies)->Apply(sizes);
BENCHMARK(SelectAllCopyAsText)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
