// Speed of the IFF picture reader on a 640 x 512 picture (a large Amiga
// screen) in its costliest layouts: 8 planes, HAM8 and 24-bit deep, each
// uncompressed and ByteRun1. The plane data is random, so ByteRun1 holds
// literal runs only. Run: bench_ilbm
#include "platform/ilbm/IlbmReader.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace glimmet::ilbm;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 512;

void put(QByteArray &out, quint32 v, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

QByteArray chunk(const char *id, const QByteArray &data)
{
    QByteArray out(id, 4);
    put(out, quint32(data.size()), 4);
    return out + data + (data.size() & 1 ? QByteArray(1, '\0') : QByteArray());
}

// A picture of random plane bytes with `planes` planes, HAM when `ham`.
QByteArray makePicture(int planes, bool ham, bool packed)
{
    std::mt19937 random(7);
    QByteArray bmhd;
    put(bmhd, kWidth, 2);
    put(bmhd, kHeight, 2);
    put(bmhd, 0, 4);
    bmhd += char(planes);
    bmhd += char(0);
    bmhd += char(packed ? 1 : 0);
    bmhd += char(0x80);
    put(bmhd, 0, 2);
    bmhd += char(1);
    bmhd += char(1);
    put(bmhd, kWidth, 2);
    put(bmhd, kHeight, 2);
    QByteArray cmap;
    for (int i = 0; i < 3 * 256; ++i)
        cmap += char(random());
    const int rowBytes = kWidth / 8; // 80: a multiple of 2, fits one literal run
    QByteArray body;
    for (int row = 0; row < kHeight * planes; ++row) {
        if (packed)
            body += char(rowBytes - 1);
        for (int i = 0; i < rowBytes; ++i)
            body += char(random());
    }
    QByteArray chunks = chunk("BMHD", bmhd);
    if (planes <= 8)
        chunks += chunk("CMAP", cmap);
    if (ham) {
        QByteArray camg;
        put(camg, 0x800, 4);
        chunks += chunk("CAMG", camg);
    }
    chunks += chunk("BODY", body);
    QByteArray form("FORM");
    put(form, quint32(4 + chunks.size()), 4);
    return form + "ILBM" + chunks;
}

void decode(benchmark::State &state, int planes, bool ham)
{
    const QByteArray file = makePicture(planes, ham, state.range(0) != 0);
    for (auto _ : state) {
        const IlbmImage decoded = decodeIlbm(file);
        if (decoded.fault != IlbmFault::None) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
    state.SetLabel(state.range(0) ? "ByteRun1" : "uncompressed");
}

void BM_Planes8(benchmark::State &state) { decode(state, 8, false); }
void BM_Ham8(benchmark::State &state) { decode(state, 8, true); }
void BM_Deep24(benchmark::State &state) { decode(state, 24, false); }

BENCHMARK(BM_Planes8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ham8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deep24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
