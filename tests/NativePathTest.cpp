// Paths as text and as bytes: decoding a name's bytes, and the bytes a path
// is asked for under (UTF-8 first, Latin-1 when only that exists).
#include "platform/NativePath.h"
#include "support/Viewer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

using namespace glimmet;

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Utf8WhenValidElseLatin1)
{
    EXPECT_EQ(NativePath::decode(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Decode,
    ::testing::Values(DecodeCase{"ascii", "-reverse", QStringLiteral("-reverse")},
                      DecodeCase{"utf8", "f\xC3\xBCr", QStringLiteral("f\u00fcr")},
                      DecodeCase{"latin1", "f\xFCr", QStringLiteral("f\u00fcr")},
                      // A sequence cut off at the end is not UTF-8.
                      DecodeCase{"cut_off", "a\xC3", QStringLiteral("a\u00c3")},
                      // One bad byte makes the whole text Latin-1.
                      DecodeCase{"mixed", "\xC3\xBC-\xFC", QStringLiteral("\u00c3\u00bc-\u00fc")},
                      DecodeCase{"overlong", "\xC0\xAF", QStringLiteral("\u00c0\u00af")},
                      // Fault guarded: a name starting with a byte-order
                      // mark lost it, so its file could not be found.
                      DecodeCase{"leading_bom_kept", "\xEF\xBB\xBF" "name", QChar(0xFEFF) + QStringLiteral("name")},
                      DecodeCase{"empty", "", QString()}),
    [](const auto &info) { return std::string(info.param.name); });

void touch(const QByteArray &native)
{
    std::ofstream(native.constData()) << "x";
}

// The bytes a path is asked for under, by what exists on disk.
TEST(Encode, Utf8FirstThenLatin1)
{
    test::Scratch s;
    const QByteArray dir = QFile::encodeName(s.folder()) + '/';
    const QString folder = s.folder() + QLatin1Char('/');
    touch(dir + "only-\xE4");
    touch(dir + "both-\xE4");
    touch(dir + "both-\xC3\xA4");
    const struct {
        QString name;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("only-\u00e4"), "only-\xE4"},
        {QStringLiteral("both-\u00e4"), "both-\xC3\xA4"},
        {QStringLiteral("none-\u00e4"), "none-\xC3\xA4"},
        // A character outside Latin-1 has no Latin-1 form.
        {QStringLiteral("only-\u20ac"), "only-\xE2\x82\xAC"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NativePath::encode(folder + c.name), dir + c.bytes) << c.name.toStdString();
    EXPECT_TRUE(NativePath::encode(QString()).isEmpty());
    // Fault guarded: a name with a NUL in it must not stand for the name
    // before the NUL.
    EXPECT_TRUE(NativePath::encode(folder + QStringLiteral("only-\u00e4") + QChar(0) + QStringLiteral("x")).isEmpty());
    for (const char *name : {"only-\xE4", "both-\xE4", "both-\xC3\xA4"})
        ::unlink((dir + name).constData());
}

// A folder's names come back decoded, each by its own bytes.
TEST(FolderNames, DecodeEachNameAndLeaveOutDotEntries)
{
    test::Scratch s;
    const QByteArray dir = QFile::encodeName(s.folder()) + '/';
    touch(dir + "f\xFCr");
    touch(dir + "\xC3\xBC" "ber");
    QStringList names = NativePath::folderNames(s.folder());
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("f\u00fcr"), QStringLiteral("\u00fcber")}));
    EXPECT_TRUE(NativePath::exists(s.folder()));
    EXPECT_TRUE(NativePath::exists(s.folder() + QStringLiteral("/f\u00fcr")));
    EXPECT_TRUE(NativePath::folderNames(s.folder() + QStringLiteral("/none")).isEmpty());
    for (const char *name : {"f\xFCr", "\xC3\xBC" "ber"})
        ::unlink((dir + name).constData());
}

// A file opens under either form; one found under its UTF-8 bytes keeps its
// name, so a Qt reader given it sees the suffix as when it opens the path.
TEST(OpenFile, ReadsTheFileUnderEitherForm)
{
    test::Scratch s;
    const QByteArray dir = QFile::encodeName(s.folder()) + '/';
    touch(dir + "Bild-\xE4.cur");
    touch(dir + "Bild-\xC3\xB6.cur");
    const QString folder = s.folder() + QLatin1Char('/');
    const std::unique_ptr<QFile> latin1 = NativePath::openFile(folder + QStringLiteral("Bild-\u00e4.cur"));
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->readAll(), QByteArray("x"));
    const std::unique_ptr<QFile> utf8 = NativePath::openFile(folder + QStringLiteral("Bild-\u00f6.cur"));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->fileName(), folder + QStringLiteral("Bild-\u00f6.cur"));
    EXPECT_EQ(utf8->readAll(), QByteArray("x"));
    EXPECT_FALSE(NativePath::openFile(folder + QStringLiteral("none")));
    for (const char *name : {"Bild-\xE4.cur", "Bild-\xC3\xB6.cur"})
        ::unlink((dir + name).constData());
}

} // namespace
