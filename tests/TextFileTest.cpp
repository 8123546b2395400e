// Plain-text files: decoding, line ends, writing back, refusing what is not
// a regular file.
#include "platform/TextFile.h"
#include "support/Viewer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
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
        DecodeCase{"astral_counts_two", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80"), {}}),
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
    };
    test::Scratch dir;
    for (const QByteArray &bytes : samples) {
        const QString path = dir.write("doc.txt", bytes);
        const std::optional<DecodedText> d = TextFile::read(path);
        ASSERT_TRUE(d);
        ASSERT_TRUE(TextFile::write(path, d->text, d->format));
        EXPECT_EQ(test::Scratch::read(path), bytes);
    }
}

TEST(Encode, CharacterOutside1252FallsBackToUtf8)
{
    const TextFormat latin{Enc::Windows1252, false, End::CRLF};
    EXPECT_EQ(TextFile::encode(QString::fromUtf8("\xC3\xA4\n"), latin), QByteArray("\xE4\r\n"));
    EXPECT_EQ(TextFile::encode(QString::fromUtf8("\xD0\x96\n"), latin), QByteArray("\xD0\x96\r\n"));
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

// A failed write must leave the old file whole. A file-size limit makes the
// write fail for every user, root included.
TEST(Write, FailureLeavesOldFileWhole)
{
    test::Scratch dir;
    const QString path = dir.write("keep.txt", "old content\n");
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool wrote = TextFile::write(path, QString(100000, QLatin1Char('x')), {});
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(test::Scratch::read(path), QByteArray("old content\n"));
    EXPECT_EQ(QDir(dir.folder()).entryList(QDir::Files), QStringList({"keep.txt"})); // no temporary left
}

TEST(Write, KeepsPermissionBitsAndFollowsLinks)
{
    test::Scratch dir;
    const QString path = dir.write("script.txt", "a");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    const QString link = dir.path("via-link.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(TextFile::write(link, "b", {}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(test::Scratch::read(path), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(TextFile::write(dir.folder(), "x", {})); // a directory is no file
}

TEST(SplitLines, FinalLineEndMakesNoExtraLine)
{
    EXPECT_EQ(TextFile::splitLines(""), QStringList());
    EXPECT_EQ(TextFile::splitLines("a\n"), QStringList({"a"}));
    EXPECT_EQ(TextFile::splitLines("a\n\n"), QStringList({"a", ""}));
    EXPECT_EQ(TextFile::splitLines("a\nb"), QStringList({"a", "b"}));
}

} // namespace
