// Plain-text files: decoding, line ends, writing back, refusing what is not
// a regular file, and a guide's lines read through a store.
#include "platform/LocalFileStore.h"
#include "platform/TextFile.h"
#include "platform/headless/MemoryFileStore.h"
#include "support/Viewer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace glimmet;
using Enc = TextFormat::Encoding;
using End = TextFormat::LineEnd;

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;
    TextFormat format;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, TextAndFormat)
{
    const DecodeCase &c = GetParam();
    const DecodedText d = TextFile::decode(c.bytes);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(int(d.format.encoding), int(c.format.encoding));
    EXPECT_EQ(d.format.bom, c.format.bom);
    EXPECT_EQ(int(d.format.lineEnd), int(c.format.lineEnd));
}

const QString kUndefined1252 = QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);

INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        DecodeCase{"empty", QByteArray(), QString(), {}},
        DecodeCase{"ascii_lf", "a\nb\n", "a\nb\n", {}},
        DecodeCase{"crlf", "a\r\nb\r\n", "a\nb\n", {Enc::Utf8, false, End::CRLF}},
        DecodeCase{"lone_cr", "a\rb", "a\nb", {Enc::Utf8, false, End::CR}},
        DecodeCase{"mixed_first_decides", "a\r\nb\nc\r", "a\nb\nc\n", {Enc::Utf8, false, End::CRLF}},
        DecodeCase{"utf8_bom_dropped", "\xEF\xBB\xBFh\xC3\xA9", QString::fromUtf8("h\xC3\xA9"), {Enc::Utf8, true, End::LF}},
        DecodeCase{"second_bom_kept", "\xEF\xBB\xBF\xEF\xBB\xBFx", QString(QChar(0xFEFF)) + "x", {Enc::Utf8, true, End::LF}},
        DecodeCase{"latin_bytes_are_1252", "gr\xFC\xDF \x80", QString::fromUtf8("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"), {Enc::Windows1252, false, End::LF}},
        DecodeCase{"undefined_1252_bytes", "\x81\x8D\x8F\x90\x9D", kUndefined1252, {Enc::Windows1252, false, End::LF}},
        DecodeCase{"nul_bytes_kept", QByteArray("a\0b", 3), QString::fromUtf16(u"a\0b", 3), {}},
        // A file cut inside a UTF-8 sequence once passed as UTF-8 and lost its
        // last bytes; it is not valid UTF-8, so every byte must survive.
        DecodeCase{"cut_utf8_sequence_is_1252", "abc\xC3", QString::fromUtf8("abc\xC3\x83"), {Enc::Windows1252, false, End::LF}},
        DecodeCase{"astral_counts_two", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80"), {}},
        // Fault guarded: UTF-16 files were read as Windows-1252 bytes.
        DecodeCase{"utf16le_bom", QByteArray("\xFF\xFEh\0\xE9\0\r\0\n\0", 10), QString::fromUtf8("h\xC3\xA9\n"), {Enc::Utf16LE, true, End::CRLF}},
        DecodeCase{"utf16be_bom", QByteArray("\xFE\xFF\0h\0\r", 6), "h\n", {Enc::Utf16BE, true, End::CR}},
        DecodeCase{"utf16_surrogate_pair", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), QString::fromUtf8("\xF0\x9F\x98\x80"), {Enc::Utf16LE, true, End::LF}},
        DecodeCase{"utf16_odd_byte_is_1252", QByteArray("\xFF\xFEh\0!", 5), QString::fromUtf8("\xC3\xBF\xC3\xBEh") + QChar(0) + "!", {Enc::Windows1252, false, End::LF}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeLength, AstralCharacterIsTwoCodeUnits)
{
    EXPECT_EQ(TextFile::decode("\xF0\x9F\x98\x80").text.size(), 2);
}

// Every form a file can be read in is written back byte for byte.
TEST(RoundTrip, UnchangedDocumentSavesByteForByte)
{
    const QByteArray samples[] = {
        "plain\nlines\n",
        "dos\r\nlines\r\nno final",
        "mac\rlines\r",
        "\xEF\xBB\xBF" "bom \xC3\xA9\n",
        "latin \xE4\xF6\xFC\r\n",
        "\x81\x8D\x8F\x90\x9D\n",
        "",
        // Fault guarded: a UTF-16 file with CR LF ends came back with every
        // 0A byte turned into 0D.
        QByteArray("\xFF\xFE" "a\0\r\0\n\0\x0A\x01\r\0\n\0", 14),
        QByteArray("\xFE\xFF\0a\0\r\0\n", 8),
        QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\x00\xDC\n\0", 10), // a pair, then a lone low surrogate
        QByteArray("\xFF\xFE", 2),
        QByteArray("\xFF\xFEh\0!", 5), // odd: Windows-1252
    };
    test::Scratch dir;
    LocalFileStore store;
    for (const QByteArray &bytes : samples) {
        const QString path = dir.write("doc.txt", bytes);
        const std::optional<DecodedText> d = TextFile::read(store, path);
        ASSERT_TRUE(d);
        ASSERT_TRUE(TextFile::write(store, path, d->text, d->format).ok());
        EXPECT_EQ(test::Scratch::read(path), bytes) << bytes.toHex().constData();
    }
}

// The bytes are decoded as they are read, a chunk at a time: nothing may
// depend on where a chunk ends.
TEST(DecodeInChunks, ChunkBoundariesChangeNothing)
{
    const QByteArray euro("\xE2\x82\xAC");
    for (qsizetype lead : {65534, 65535, 65536}) {
        SCOPED_TRACE(lead);
        // A three-byte character across the first chunk's end.
        const QByteArray utf8 = QByteArray(lead, 'a') + euro + "z";
        const DecodedText d = TextFile::decode(utf8);
        EXPECT_EQ(d.format.encoding, Enc::Utf8);
        EXPECT_EQ(d.text, QString(lead, QLatin1Char('a')) + QChar(0x20AC) + QLatin1Char('z'));
        // An invalid byte far past the first chunk: the whole file is
        // Windows-1252, from its first byte.
        const QByteArray latin = euro + QByteArray(lead * 2, 'b') + "\xE9";
        const DecodedText l = TextFile::decode(latin);
        EXPECT_EQ(l.format.encoding, Enc::Windows1252);
        EXPECT_EQ(l.text, QString::fromUtf8("\xC3\xA2\xE2\x80\x9A\xC2\xAC") + QString(lead * 2, QLatin1Char('b')) +
                              QChar(0xE9));
    }
    // A UTF-8 sequence cut off by the end of a file one chunk long.
    const QByteArray cut = QByteArray(65535, 'a') + "\xC3";
    EXPECT_EQ(TextFile::decode(cut).format.encoding, Enc::Windows1252);
    EXPECT_EQ(TextFile::decode(cut).text.size(), 65536);
    // A surrogate pair across the first chunk's end of a UTF-16 file.
    QByteArray utf16("\xFF\xFE", 2);
    for (int i = 0; i < 32766; ++i)
        utf16.append("x\0", 2);
    utf16.append("\x3D\xD8\x00\xDE", 4);
    const DecodedText u = TextFile::decode(utf16);
    EXPECT_EQ(u.format.encoding, Enc::Utf16LE);
    EXPECT_EQ(u.text, QString(32766, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80"));
}

// Windows-1252 is decoded as Latin-1 and only its bytes 0x80 to 0x9F are
// mended, 32 bytes (four words of eight) tested at a time.
const char16_t kWindows1252From0x80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar windows1252(uchar b)
{
    return b >= 0x80 && b < 0xA0 ? QChar(kWindows1252From0x80[b - 0x80]) : QChar(b);
}

// Fault guarded: a byte whose character differs from its Latin-1 one left
// unmended (or another byte changed) by the decoding in groups.
TEST(DecodeWindows1252, EveryByteIsItsCharacter)
{
    QByteArray bytes;
    QString text;
    for (int b = 0; b < 256; ++b) {
        bytes += char(b);
        text += windows1252(uchar(b));
    }
    // Put the 256 bytes at each offset of a group.
    for (int lead = 0; lead < 32; ++lead) {
        SCOPED_TRACE(lead);
        const DecodedText d = TextFile::decode(QByteArray(lead, 'a') + bytes);
        EXPECT_EQ(d.format.encoding, Enc::Windows1252);
        // CR and CR LF become LF.
        QString expected = QString(lead, QLatin1Char('a')) + text;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(d.text, expected);
    }
}

// Fault guarded: one byte 0x80 to 0x9F alone in its group (in any of its
// words), at either end of a file or around the end of a chunk, read as
// Latin-1.
TEST(DecodeWindows1252, LoneC1ByteAtEveryPlace)
{
    const qsizetype chunk = 65536;
    std::vector<qsizetype> places;
    for (qsizetype p = 1; p < 70; ++p)
        places.push_back(p);
    for (qsizetype p = chunk - 33; p < chunk + 34; ++p)
        places.push_back(p);
    for (qsizetype place : places) {
        for (uchar b : {uchar(0x80), uchar(0x8D), uchar(0x9F)}) {
            SCOPED_TRACE(testing::Message() << place << " " << int(b));
            // The first byte, invalid as UTF-8, makes the file Windows-1252.
            for (qsizetype tail : {qsizetype(0), qsizetype(1), qsizetype(9), qsizetype(40)}) {
                QByteArray bytes = "\xE9" + QByteArray(place - 1, 'a');
                bytes += char(b);
                bytes += QByteArray(tail, 'z');
                const QString expected = QChar(0xE9) + QString(place - 1, QLatin1Char('a')) + windows1252(b) +
                                         QString(tail, QLatin1Char('z'));
                EXPECT_EQ(TextFile::decode(bytes).text, expected);
            }
        }
    }
}

// Fault guarded: text between line ends lost or moved to the wrong place
// when the runs between CRs are moved down as a whole.
TEST(DecodeLineEnds, RunsBetweenCrsKeepTheirText)
{
    const struct {
        const char *bytes;
        const char *text;
        End lineEnd;
    } cases[] = {
        {"\r", "\n", End::CR},
        {"\r\n", "\n", End::CRLF},
        {"\r\r\n\r", "\n\n\n", End::CR},
        {"ab\r\ncd\ref\n\rgh", "ab\ncd\nef\n\ngh", End::CRLF},
        {"x\ny\r\nz", "x\ny\nz", End::LF},
        {"long line\r\r\r\nend\r", "long line\n\n\nend\n", End::CR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        const DecodedText d = TextFile::decode(QByteArray(c.bytes));
        EXPECT_EQ(d.text, QString::fromLatin1(c.text));
        EXPECT_EQ(int(d.format.lineEnd), int(c.lineEnd));
    }
}

TEST(Encode, CharacterOutside1252FallsBackToUtf8)
{
    const TextFormat latin{Enc::Windows1252, false, End::CRLF};
    EXPECT_EQ(TextFile::encode(QString::fromUtf8("\xC3\xA4\n"), latin), QByteArray("\xE4\r\n"));
    EXPECT_EQ(TextFile::encode(QString::fromUtf8("\xD0\x96\n"), latin), QByteArray("\xD0\x96\r\n"));
}

// A text handed out in spans of at most `span` units (a pair never cut),
// as a document hands out its pieces; `failAt` makes a read that reaches it
// fail.
class PieceSpans : public TextSpans {
public:
    PieceSpans(QString text, qint64 span, qint64 failAt = -1)
        : text_(std::move(text)), span_(span), failAt_(failAt)
    {
    }
    qint64 length() const override { return text_.size(); }
    bool read(qint64 pos, qint64 n, const Sink &sink) const override
    {
        const qint64 end = std::min<qint64>(pos + n, text_.size());
        while (pos < end) {
            qint64 cut = std::min(end, pos + span_);
            if (cut < end && text_[cut - 1].isHighSurrogate() && text_[cut].isLowSurrogate())
                ++cut;
            if (failAt_ >= 0 && cut > failAt_)
                return false;
            if (!sink(QStringView(text_).mid(pos, cut - pos)))
                return false;
            pos = cut;
        }
        return true;
    }

private:
    QString text_;
    qint64 span_;
    qint64 failAt_;
};

QByteArray gather(ByteSource &source)
{
    QByteArray all, chunk;
    while (source.next(chunk)) {
        EXPECT_FALSE(chunk.isEmpty());
        all += chunk;
    }
    EXPECT_TRUE(chunk.isEmpty());
    return all;
}

// The streamed writer must write exactly what the whole-text encoding
// writes, in every form, wherever a window of kEncodeUnits or a span ends:
// a pair, a CR LF or the one character that Windows-1252 lacks may lie
// across a window's end.
TEST(EncodeInChunks, TheSameBytesAsTheWholeText)
{
    const qint64 w = TextFile::kEncodeUnits;
    const QString texts[] = {
        QString(),
        QStringLiteral("plain\nlines\n"),
        QStringLiteral("caf\u00E9 \u20AC \u0081\n"),
        QStringLiteral("\u0416 lacks\n"),
        QString(QChar(0xFEFF)) + QStringLiteral("x"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xDC00),
        QString(w - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600\n"),
        QString(w - 1, QLatin1Char('b')) + QStringLiteral("\n\nc"),
        QString(w + 10, QLatin1Char('d')) + QStringLiteral("\u0416\n") + QString(w, QLatin1Char('e')),
        QString(w - 1, QLatin1Char('f')) + QChar(0xD83D),
    };
    const Enc encodings[] = {Enc::Utf8, Enc::Windows1252, Enc::Utf16LE, Enc::Utf16BE};
    for (const QString &text : texts) {
        for (Enc encoding : encodings) {
            for (bool bom : {false, true}) {
                for (End lineEnd : {End::LF, End::CRLF, End::CR}) {
                    const TextFormat format{encoding, bom, lineEnd};
                    SCOPED_TRACE(testing::Message() << "length " << text.size() << " encoding " << int(encoding)
                                                    << " bom " << bom << " line end " << int(lineEnd));
                    const PieceSpans spans(text, 1000);
                    std::unique_ptr<ByteSource> source = TextFile::encoder(spans, format);
                    ASSERT_EQ(gather(*source), TextFile::encode(text, format));
                    EXPECT_TRUE(source->failure().isEmpty());
                }
            }
        }
    }
}

TEST(EncodeInChunks, WritesThroughTheStoreAndStopsWhenAsked)
{
    const QString text = QString(3 * TextFile::kEncodeUnits, QLatin1Char('x')) + QStringLiteral("\u00E9\n");
    const TextFormat latin{Enc::Windows1252, false, End::CRLF};
    const PieceSpans spans(text, 4096);
    MemoryFileStore store;
    store.addFile("/a.txt", "old");

    std::vector<double> fractions;
    ASSERT_TRUE(TextFile::write(store, "/a.txt", spans, latin, [&fractions](double f) {
                    fractions.push_back(f);
                    return true;
                }).ok());
    EXPECT_EQ(store.bytes("/a.txt"), TextFile::encode(text, latin));
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // Stopped in the first pass, in the second, or by a text that cannot be
    // read on: the old file stays whole.
    for (int stopAt : {1, 5}) {
        SCOPED_TRACE(stopAt);
        store.addFile("/a.txt", "old");
        int calls = 0;
        const SaveResult stopped =
            TextFile::write(store, "/a.txt", spans, latin, [&calls, stopAt](double) { return ++calls < stopAt; });
        EXPECT_EQ(stopped.reason, TextFile::kWriteCancelled);
        EXPECT_EQ(store.bytes("/a.txt"), QByteArray("old"));
    }
    const PieceSpans broken(text, 4096, TextFile::kEncodeUnits + 5);
    const SaveResult failed = TextFile::write(store, "/a.txt", broken, TextFormat{});
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(store.bytes("/a.txt"), QByteArray("old"));
}

TEST(Read, OnlyRegularFilesAreRead)
{
    test::Scratch dir;
    const QString fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.write("real.txt", "x");
    const QString link = dir.path("link.txt");
    ASSERT_TRUE(QFile::link(file, link));

    EXPECT_FALSE(TextFile::read(dir.folder()));          // a directory
    EXPECT_FALSE(TextFile::read(fifo));                  // would block a plain open
    EXPECT_FALSE(TextFile::read("/dev/zero"));           // endless device
    EXPECT_FALSE(TextFile::read(dir.path("missing")));
    EXPECT_FALSE(TextFile::read(QString()));
    ASSERT_TRUE(TextFile::read(link));                   // a link to a regular file
    EXPECT_EQ(TextFile::read(link)->text, "x");
    EXPECT_FALSE(TextFile::isRegularFile(fifo));
    EXPECT_TRUE(TextFile::isRegularFile(link));
}

// Fault guarded: a text over 1 GiB was refused like any unreadable file, so
// nothing could tell the user why the page stayed empty.
TEST(Read, SaysWhyNothingWasRead)
{
    test::Scratch dir;
    const QString large = dir.write("large.txt", "x");
    ASSERT_TRUE(QFile::resize(large, TextFile::kMaxTextBytes + 1)); // sparse: no disk used
    const struct {
        const char *name;
        QString path;
        TextFile::ReadFailure failure;
    } cases[] = {
        {"missing", dir.path("missing"), TextFile::ReadFailure::Unreadable},
        {"folder", dir.folder(), TextFile::ReadFailure::Unreadable},
        {"over_1_gib", large, TextFile::ReadFailure::TooLarge},
    };
    LocalFileStore store;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextFile::ReadFailure failure = c.failure == TextFile::ReadFailure::TooLarge
                                            ? TextFile::ReadFailure::Unreadable
                                            : TextFile::ReadFailure::TooLarge;
        EXPECT_FALSE(TextFile::read(store, c.path, &failure));
        EXPECT_EQ(int(failure), int(c.failure));
    }
}

// --- The real file store's replace ---

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList entries(const test::Scratch &dir)
{
    return QDir(dir.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(Replace, KeepsPermissionBitsAndFollowsLinks)
{
    test::Scratch dir;
    LocalFileStore store;
    const QString path = dir.write("script.txt", "a");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    const QString link = dir.path("via-link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(store.replace(link, "b").ok());
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(test::Scratch::read(path), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(entries(dir), QStringList({"script.txt", "via-link.txt"})); // no temporary left
}

TEST(Replace, NewFileTakesTheUsualModeInAnExistingFolder)
{
    test::Scratch dir;
    LocalFileStore store;
    const mode_t mask = ::umask(022);
    const SaveResult made = store.replace(dir.path("new.txt"), "n");
    ::umask(mask);
    ASSERT_TRUE(made.ok()) << made.reason.toStdString();
    EXPECT_EQ(statOf(dir.path("new.txt")).st_mode & 07777, 0644u);
    EXPECT_FALSE(store.replace(dir.path("no/such/folder.txt"), "n").ok());
}

// Fault guarded: a new name in a folder whose name is Latin-1 bytes was
// written under the folder's UTF-8 bytes, where no folder stands, and the
// save failed although the folder exists.
TEST(Replace, ANewNameGoesIntoAFolderKnownByItsLatin1Bytes)
{
    test::Scratch dir;
    LocalFileStore store;
    const QByteArray folder = QFile::encodeName(dir.folder()) + "/caf\xE9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const SaveResult r = store.replace(dir.path(QStringLiteral("caf\u00e9/new.txt")), "n");
    EXPECT_TRUE(r.ok()) << r.reason.toStdString();
    struct stat st {};
    EXPECT_EQ(::stat((folder + "/new.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 1);
    ::unlink((folder + "/new.txt").constData());
    ::rmdir(folder.constData());
}

// Fault guarded: a name with a NUL in it, which no file can have, was
// reported saved while nothing was written.
TEST(Replace, ANameWithANulIsAFailedSave)
{
    test::Scratch dir;
    LocalFileStore store;
    const QStringList before = entries(dir);
    const SaveResult r = store.replace(dir.path("a") + QChar(0) + QStringLiteral("b.txt"), "n");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(entries(dir), before);
}

// Fault guarded: saving window placement through a link to a device node,
// as root, replaced the device with a regular file. Only a regular file, a
// link to one or a new name is written; anything else fails untouched.
TEST(Replace, RefusesEverythingButARegularFile)
{
    test::Scratch dir;
    LocalFileStore store;
    const QString fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList targets = {fifo, dir.path("folder")};
    ASSERT_TRUE(QDir().mkdir(targets.last()));
    const QString device = dir.path("null-device");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.append(device);
    const QStringList nodes = targets;
    for (const QString &node : nodes) {
        const QString link = node + ".link";
        ASSERT_TRUE(QFile::link(node, link));
        targets.append(link);
    }
    const QString dangling = dir.path("dangling");
    ASSERT_TRUE(QFile::link(dir.path("nowhere"), dangling));
    targets.append(dangling);

    const QStringList before = entries(dir);
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        const struct stat old = statOf(target);
        const SaveResult r = store.replace(target, "x");
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.reason.isEmpty());
        const struct stat now = statOf(target);
        EXPECT_EQ(now.st_mode, old.st_mode);
        EXPECT_EQ(now.st_ino, old.st_ino);
    }
    EXPECT_EQ(entries(dir), before);
    if (!targets.contains(device))
        GTEST_SKIP() << "no device node could be made here (mknod refused); FIFOs, folders and links were checked";
}

// Fault guarded: saved as root, a read-only file (0444) became 0644.
TEST(Replace, AsRootAReadOnlyFileKeepsItsBitsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: only root may write a 0444 file or give a file to another user";
    test::Scratch dir;
    LocalFileStore store;
    const QString path = dir.write("ro.txt", "old");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    ASSERT_TRUE(store.replace(path, "new").ok());
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(test::Scratch::read(path), QByteArray("new"));
}

// --- A guide's lines, read through a store ---

// The stream hands out the decoded text's lines as splitLines cuts them
// (every line-end style, no extra line after a final line end, one empty
// line for a lone line end), then nothing; reads past the end leave the
// line as it was.
TEST(OpenStream, GivesTheDecodedLinesOneByOne)
{
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\r", {"a", "b"}},
        {QByteArray("\xFF\xFE" "a\0\n\0b\0", 8), {"a", "b"}},
        {"caf\xE9\n", {QStringLiteral("caf\u00e9")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        MemoryFileStore store;
        store.readChunk = 2;
        store.addFile(QStringLiteral("/g.guide"), c.bytes);
        const std::unique_ptr<DecodedTextStream> stream = TextFile::openStream(store, QStringLiteral("/g.guide"));
        ASSERT_TRUE(stream);
        QStringList lines;
        QString line;
        while (stream->readLine(line))
            lines.append(line);
        EXPECT_EQ(lines, c.lines);
        line = QStringLiteral("kept");
        EXPECT_FALSE(stream->readLine(line));
        EXPECT_EQ(line, QStringLiteral("kept"));
    }
}

// A file that cannot be read whole gives no stream at all (no half of a
// guide); a closed stream gives nothing more.
TEST(OpenStream, NoneForAFileThatCannotBeReadAndNothingAfterClose)
{
    MemoryFileStore store;
    store.readChunk = 2;
    store.addFile(QStringLiteral("/g.guide"), "one\ntwo\n");
    store.addFolder(QStringLiteral("/folder"));
    EXPECT_FALSE(TextFile::openStream(store, QStringLiteral("/missing.guide")));
    EXPECT_FALSE(TextFile::openStream(store, QStringLiteral("/folder")));
    store.fault = MemoryFileStore::Fault::ReadFails;
    EXPECT_FALSE(TextFile::openStream(store, QStringLiteral("/g.guide")));
    store.fault = MemoryFileStore::Fault::None;
    const std::unique_ptr<DecodedTextStream> stream = TextFile::openStream(store, QStringLiteral("/g.guide"));
    ASSERT_TRUE(stream);
    QString line;
    ASSERT_TRUE(stream->readLine(line));
    EXPECT_EQ(line, QStringLiteral("one"));
    stream->close();
    EXPECT_FALSE(stream->readLine(line));
    EXPECT_TRUE(stream->closed());
}

TEST(SplitLines, FinalLineEndMakesNoExtraLine)
{
    EXPECT_EQ(TextFile::splitLines(""), QStringList());
    EXPECT_EQ(TextFile::splitLines("a\n"), QStringList({"a"}));
    EXPECT_EQ(TextFile::splitLines("a\n\n"), QStringList({"a", ""}));
    EXPECT_EQ(TextFile::splitLines("a\nb"), QStringList({"a", "b"}));
}

} // namespace
