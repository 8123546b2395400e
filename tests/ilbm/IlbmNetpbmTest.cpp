// The IFF picture reader against netpbm: pictures that ppmtoilbm writes in
// each of its layouts decode to exactly the pixels ilbmtoppm gives for the
// same file. The PPMs are made here, in a scratch folder; without netpbm
// the tests are skipped.
#include "platform/ilbm/IlbmReader.h"
#include "support/Viewer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace glimmet;
using namespace glimmet::ilbm;

namespace {

constexpr int kWidth = 37;  // not a multiple of 16: the plane rows are padded
constexpr int kHeight = 11; // 407 pixels, room for 256 colours

struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<QRgb> pixels;
};

// A binary PPM (P6) with at most `colours` colours (all of them when 0),
// drawn at random from a fixed seed; with `fourBit`, every value's low
// nibble is zero, as in an old 4-bit colour map.
QByteArray makePpm(int colours, unsigned seed, bool fourBit)
{
    std::mt19937 random(seed);
    const auto colour = [&] {
        QByteArray c(3, '\0');
        for (char &v : c)
            v = char(random() & (fourBit ? 0xf0 : 0xff));
        return c;
    };
    std::vector<QByteArray> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(colour());
    QByteArray out = QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight) + "\n255\n";
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // Every colour at least once, then any of them.
        if (colours == 0)
            out += colour();
        else
            out += palette[size_t(i < colours ? i : int(random() % unsigned(colours)))];
    }
    return out;
}

// Reads a P6 PPM of maxval 255; an empty result for anything else.
Ppm parsePpm(const QByteArray &bytes)
{
    Ppm ppm;
    qsizetype pos = 2;
    const auto number = [&]() -> int {
        while (pos < bytes.size() && (QChar::isSpace(uchar(bytes[pos])) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        int v = 0;
        while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9')
            v = v * 10 + (bytes[pos++] - '0');
        return v;
    };
    if (!bytes.startsWith("P6"))
        return ppm;
    const int w = number(), h = number(), maxval = number();
    ++pos; // the one blank after maxval
    if (maxval != 255 || bytes.size() - pos < qsizetype(w) * h * 3)
        return ppm;
    ppm.width = w;
    ppm.height = h;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + pos);
    for (int i = 0; i < w * h; ++i)
        ppm.pixels.push_back(qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
    return ppm;
}

// Runs `program` with `arguments`, `in` as its standard input, and returns
// its standard output; empty when it fails.
QByteArray run(const QString &program, const QStringList &arguments, const QString &in)
{
    QProcess process;
    process.setStandardInputFile(in);
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

struct NetpbmLayout {
    const char *name;
    QStringList options; // ppmtoilbm's
    int colours;         // of the PPM; 0: every pixel its own
    int planes;          // BMHD planes of the file ppmtoilbm writes
    bool ham;
    // An old 4-bit colour map: the BMHD's 8-bit flag is cleared in the file,
    // and ilbmtoppm is told to widen the map (-adjustcolors).
    bool fourBit = false;
};

std::vector<NetpbmLayout> layouts()
{
    std::vector<NetpbmLayout> list;
    for (int planes = 1; planes <= 8; ++planes)
        list.push_back({"colour-mapped", {"-fp", QString::number(planes), "-mp", "8"}, 1 << planes, planes, false});
    list.push_back({"fewer colours than planes", {"-fp", "5"}, 9, 5, false});
    list.push_back({"HAM6", {"-ham6"}, 0, 6, true});
    list.push_back({"HAM8", {"-ham8"}, 0, 8, true});
    list.push_back({"24-bit", {"-24if"}, 0, 24, false});
    list.push_back({"old 4-bit colour map", {"-fp", "4"}, 16, 4, false, true});
    return list;
}

class IlbmNetpbm : public ::testing::Test {
protected:
    void SetUp() override
    {
        toIlbm = QStandardPaths::findExecutable(QStringLiteral("ppmtoilbm"));
        toPpm = QStandardPaths::findExecutable(QStringLiteral("ilbmtoppm"));
        if (toIlbm.isEmpty() || toPpm.isEmpty())
            GTEST_SKIP() << "netpbm's ppmtoilbm and ilbmtoppm are not installed (Debian package netpbm)";
    }

    QString toIlbm, toPpm;
    test::Scratch scratch;
};

TEST_F(IlbmNetpbm, DecodesEveryLayoutAsIlbmtoppmDoes)
{
    unsigned seed = 1;
    for (const NetpbmLayout &layout : layouts()) {
        for (const bool packed : {true, false}) {
            SCOPED_TRACE(testing::Message() << layout.name << " " << layout.options.join(' ').toStdString()
                                            << (packed ? " ByteRun1" : " -nocompress"));
            const QString ppmPath = scratch.write(QStringLiteral("in.ppm"), makePpm(layout.colours, seed++, layout.fourBit));
            QStringList options = layout.options;
            options << (packed ? QStringLiteral("-compress") : QStringLiteral("-nocompress"));
            QByteArray ilbm = run(toIlbm, options, ppmPath);
            ASSERT_FALSE(ilbm.isEmpty()) << "ppmtoilbm failed";
            ASSERT_EQ(ilbm.mid(12, 4), QByteArray("BMHD"));
            if (layout.fourBit)
                ilbm[31] = char(uchar(ilbm[31]) & ~0x80);
            // The file is of the layout the case names (BMHD planes and
            // compression, CAMG's HAM flag).
            ASSERT_GE(ilbm.size(), 40);
            EXPECT_EQ(int(uchar(ilbm[28])), layout.planes);
            EXPECT_EQ(int(uchar(ilbm[30])), packed ? 1 : 0);
            EXPECT_EQ(ilbm.contains("CAMG"), layout.ham);
            const QString ilbmPath = scratch.write(QStringLiteral("out.iff"), ilbm);
            const QStringList readOptions = layout.fourBit ? QStringList{QStringLiteral("-adjustcolors")} : QStringList{};
            const Ppm reference = parsePpm(run(toPpm, readOptions, ilbmPath));
            ASSERT_EQ(reference.width, kWidth) << "ilbmtoppm failed";

            const IlbmImage decoded = decodeIlbm(ilbm);
            ASSERT_EQ(decoded.fault, IlbmFault::None);
            ASSERT_EQ(decoded.image.size(), QSize(kWidth, kHeight));
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differing += decoded.image.pixel(x, y) != reference.pixels[size_t(y * kWidth + x)];
            EXPECT_EQ(differing, 0) << "pixels unlike ilbmtoppm's";
        }
    }
}

} // namespace
