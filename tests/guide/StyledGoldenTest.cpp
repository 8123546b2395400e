// The styled reader against the golden cases in tests/guide/styled/*.txt:
// each case is guide text in and the page out (StyledDump.h's form).
//
//   === what the case shows (and the fault it guards)
//   --- file /g/other.guide       any further file, as its lines
//   --- guide                     the guide read, /g/a.guide
//   --- show NODE [nav]           the node shown ("-" for the main node),
//                                 then the page expected
// Lines starting with "#" before the first case are comments.
#include "StyledDump.h"

#include "guide/GuideLibrary.h"
#include "guide/StyledReader.h"
#include "platform/headless/MemoryFileStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace glimmet::test {
namespace {

// One case as readCases fills it and showCase runs it. The guide itself is also an entry in files,
// under the path /g/a.guide.
struct GoldenCase {
    QString source; // file:line of its header
    QString title;
    std::vector<std::pair<QString, QString>> files; // path, text
    QString node;
    bool nav = false;
    QString expected;
};

// Blank lines at the end of a section only separate it from the next header, so they are dropped.
// The lines "a", "", "" give "a\n" with finalLineEnd, as for a file, and "a" without it, as for an
// expected page. A section of blank lines alone gives an empty text.
QString joinSection(QStringList lines, bool finalLineEnd)
{
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    QString text = lines.join(QLatin1Char('\n'));
    if (finalLineEnd && !lines.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

// Reads the file line by line, with `in` telling what the current section is for. Lines gather in
// `section` until the next header or the end of the file, when endSection stores them in the last
// case.
std::vector<GoldenCase> readCases(const QString &path)
{
    QFile f(path);
    // A file that does not open is recorded as a failure, and reading goes on with no lines.
    // ASSERT_TRUE cannot be used here because the function returns a value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    std::vector<GoldenCase> cases;
    enum class In { Nothing, File, Expected } in = In::Nothing;
    QStringList section;
    QString filePath;
    // Writes to cases.back(), so it must run before a new case is pushed, or the text would land
    // in the wrong case. `in` leaves Nothing only after a case exists, so back() is valid here.
    auto endSection = [&]() {
        if (in == In::File)
            cases.back().files.emplace_back(filePath, joinSection(section, true));
        else if (in == In::Expected)
            cases.back().expected = joinSection(section, false);
        section.clear();
        in = In::Nothing;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("=== "))) {
            endSection();
            GoldenCase c;
            // Line numbers count from 1, so a header on the first line has i = 0 and ends in ":1".
            c.source = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(i + 1);
            c.title = line.mid(4);
            cases.push_back(c);
        } else if (!cases.empty() && line.startsWith(QLatin1String("--- "))) {
            endSection();
            const QStringList words = line.mid(4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A header with another first word leaves `in` at Nothing, and the lines below it are
            // skipped.
            if (words.value(0) == QLatin1String("guide")) {
                in = In::File;
                filePath = QStringLiteral("/g/a.guide");
            } else if (words.value(0) == QLatin1String("file")) {
                in = In::File;
                filePath = words.value(1);
            } else if (words.value(0) == QLatin1String("show")) {
                in = In::Expected;
                cases.back().node = words.value(1);
                cases.back().nav = words.contains(QLatin1String("nav"));
            }
        } else if (in != In::Nothing) {
            section << line;
        }
    }
    // The last section has no header after it to close it.
    endSection();
    return cases;
}

// Each case gets its own store and library, so no file carries over from one case to the next. A
// guide that does not open or a node that is not found comes back as a text in parentheses, which
// a case can also expect.
QString showCase(const GoldenCase &c)
{
    MemoryFileStore store;
    store.addFolder(QStringLiteral("/g"));
    for (const auto &[path, text] : c.files)
        store.addFile(path, text.toUtf8());
    guide::GuideLibrary library(store);
    const std::shared_ptr<const guide::GuideDatabase> guide = library.open(QStringLiteral("/g/a.guide"));
    if (!guide)
        return QStringLiteral("(not a guide)");
    const int node = c.node == QLatin1String("-") ? guide->mainNode() : guide->findNode(c.node);
    if (node < 0)
        return QStringLiteral("(no such node)");
    return dumpStyledPage(guide::readStyledNode(library, *guide, node, 0), c.nav);
}

TEST(StyledGolden, EveryCasePageIsTheExpectedPage)
{
    const QDir dir(QStringLiteral(GLIMMET_STYLED_CASES));
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Without this check a wrong folder would give a test that passes with no case run.
    ASSERT_FALSE(names.isEmpty()) << "no cases in " << GLIMMET_STYLED_CASES;
    const bool print = qEnvironmentVariableIsSet("GLIMMET_STYLED_PRINT");
    for (const QString &name : names) {
        for (const GoldenCase &c : readCases(dir.filePath(name))) {
            // Names the case in the failure message; EXPECT_EQ below does not stop the loop, so
            // one run reports every differing case.
            SCOPED_TRACE((c.source + QStringLiteral(": ") + c.title).toStdString());
            const QString actual = showCase(c);
            if (print)
                std::printf("=== %s\n%s\n", qPrintable(c.title), qPrintable(actual));
            EXPECT_EQ(actual.toStdString(), c.expected.toStdString());
        }
    }
}

} // namespace
} // namespace glimmet::test
