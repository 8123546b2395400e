// Speed of the document text over a file's bytes, held in memory:
//   IndexAll   the whole chunk index built on this thread (every byte read
//              and checked, each chunk's units counted)
//   Find       a search with letter case ignored that fails, so the whole
//              text is scanned (chunks that cannot begin a match are passed
//              over undecoded)
//   FindDecoded the same for a sought text that begins as the text often
//              does: every chunk is decoded and searched
// over generated texts of 1 and 256 MiB: ASCII prose, and UTF-8 with most
// characters of two and three bytes (Cyrillic, Greek, CJK, an emoji now and
// then), charAt over every unit of the multi-byte text, and typing at one
// place (1000 and 100000 keystrokes: the time a keystroke must not grow). Each figure
// comes with GB, 10^9 bytes of the file a second, and
// s_per_GB, the time the same work takes over 1 GB.
//
//   bench_text_document [--benchmark_filter=REGEX] ...   the usual flags
#include "app/TextDocument.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <utility>
#include <memory>

namespace {

using glimmet::FileBytes;
using glimmet::MemoryBytes;
using glimmet::TextDocument;

constexpr qint64 kMiB = 1024 * 1024;

enum class Form { Ascii, Multibyte };

// Lines of words of 20 to 100 bytes, LF ends, exactly `bytes` long, from a
// fixed pseudo-random sequence. Never holds "Glimmet".
QByteArray makeText(qint64 bytes, Form form)
{
    static const char *const ascii[] = {"the", "viewer", "reads", "a", "text", "file", "line", "by", "of",
                                        "and", "page", "node", "window", "search", "again", "quick", "brown",
                                        "fox", "jumps", "over", "lazy", "dog", "amiga", "guide", "button"};
    static const char *const multibyte[] = {"\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82", // текст
                                            "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",         // файл
                                            "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", // λόγος
                                            "\xE6\x96\x87\xE5\xAD\x97",                 // 文字
                                            "\xE8\xA1\x8C",                             // 行
                                            "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8",     // ページ
                                            "\xF0\x9F\x98\x80",                         // an emoji
                                            "\xC3\xA9t\xC3\xA9"};                       // été
    const char *const *words = form == Form::Ascii ? ascii : multibyte;
    const quint32 count = form == Form::Ascii ? sizeof ascii / sizeof *ascii : sizeof multibyte / sizeof *multibyte;
    QByteArray out;
    out.reserve(bytes + 128);
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    qsizetype lineStart = 0;
    quint32 lineWant = 20 + next() % 81;
    while (out.size() < bytes) {
        if (out.size() - lineStart >= qsizetype(lineWant)) {
            out.append('\n');
            lineStart = out.size();
            lineWant = 20 + next() % 81;
            continue;
        }
        if (out.size() > lineStart)
            out.append(' ');
        out.append(words[next() % count]);
    }
    // Cut back to a character's end, then fill up with spaces.
    out.truncate(bytes - 1);
    while (!out.isEmpty() && (uchar(out.back()) & 0x80) != 0)
        out.chop(1);
    out.append(QByteArray(bytes - 1 - out.size(), ' '));
    out.append('\n');
    return out;
}

// One generated text at a time (the benchmarks of one text run together).
std::shared_ptr<const FileBytes> bytesOf(qint64 mib, Form form)
{
    static std::pair<qint64, Form> madeFor{0, Form::Ascii};
    static std::shared_ptr<const FileBytes> made;
    if (!made || madeFor != std::make_pair(mib, form)) {
        made.reset();
        made = std::make_shared<MemoryBytes>(makeText(mib * kMiB, form));
        madeFor = {mib, form};
    }
    return made;
}

void reportRate(benchmark::State &state, qint64 bytes)
{
    const double gb = double(bytes) / 1e9;
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["GB"] = benchmark::Counter(gb, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s_per_GB"] = benchmark::Counter(
        gb, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void indexAll(benchmark::State &state, Form form)
{
    const std::shared_ptr<const FileBytes> bytes = bytesOf(state.range(0), form);
    for (auto _ : state) {
        TextDocument doc(bytes, 0);
        doc.indexAll();
        if (!doc.indexComplete() || doc.format().encoding != glimmet::TextFormat::Encoding::Utf8)
            state.SkipWithError("the index is not whole UTF-8");
        benchmark::DoNotOptimize(doc.length());
    }
    reportRate(state, bytes->size());
}

void findAbsent(benchmark::State &state, Form form, QStringView what = u"Glimmet")
{
    const std::shared_ptr<const FileBytes> bytes = bytesOf(state.range(0), form);
    TextDocument doc(bytes, 0);
    doc.indexAll();
    for (auto _ : state) {
        if (doc.find(what, 0) != -1)
            state.SkipWithError("found a text that is not there");
    }
    reportRate(state, bytes->size());
}

// charAt over every unit in order, as a view reading the text unit by unit
// does: each chunk is decoded once, kept while its units are asked for.
// Sought texts that begin as the text often does, so that every chunk is
// decoded and searched.
void BM_FindDecodedAscii(benchmark::State &state)
{
    findAbsent(state, Form::Ascii, u"the Glimmet");
}
void BM_FindDecodedMultibyte(benchmark::State &state)
{
    findAbsent(state, Form::Multibyte, u"\u0442\u0435\u043A\u0441\u0442 Glimmet"); // "текст Glimmet"
}

void BM_CharAtMultibyte(benchmark::State &state)
{
    TextDocument doc(bytesOf(state.range(0), Form::Multibyte), 0);
    doc.indexAll();
    const qint64 n = doc.length();
    for (auto _ : state) {
        char16_t sum = 0;
        for (qint64 i = 0; i < n; ++i)
            sum = char16_t(sum + doc.charAt(i).unicode());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Typing one character after another at one place in the middle of the
// text, with charAt of the character typed: the typed units extend one
// piece, so a keystroke costs the same however many came before it.
void BM_TypingAtOnePlace(benchmark::State &state)
{
    const qint64 keys = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        TextDocument doc(bytesOf(1, Form::Ascii), 0);
        doc.indexAll();
        qint64 at = doc.length() / 2;
        state.ResumeTiming();
        for (qint64 k = 0; k < keys; ++k, ++at) {
            doc.replace(at, 0, u"x");
            benchmark::DoNotOptimize(doc.charAt(at));
        }
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

void BM_IndexAllAscii(benchmark::State &state)
{
    indexAll(state, Form::Ascii);
}
void BM_IndexAllMultibyte(benchmark::State &state)
{
    indexAll(state, Form::Multibyte);
}
void BM_FindAscii(benchmark::State &state)
{
    findAbsent(state, Form::Ascii);
}
void BM_FindMultibyte(benchmark::State &state)
{
    findAbsent(state, Form::Multibyte);
}

BENCHMARK(BM_IndexAllAscii)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAscii)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexAllMultibyte)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMultibyte)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDecodedAscii)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDecodedMultibyte)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharAtMultibyte)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAtOnePlace)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
