// The desktop program's two option words: which command lines they are, and
// the program run with them, answering without a display.
#include "platform/Version.h"
#include "platform/qt/CommandLine.h"
#include "support/Viewer.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

TEST(CommandLine, OnlyTheExactWordsWithoutSuchAFileAreOptions)
{
    Scratch empty;
    Scratch withFiles;
    withFiles.write(QStringLiteral("--help"), "a document named --help\n");
    ASSERT_TRUE(QDir(withFiles.folder()).mkdir(QStringLiteral("--version")));

    struct Row {
        const char *commandLine;
        CommandLineOption inEmptyFolder;
        CommandLineOption besideFiles;
    };
    using O = CommandLineOption;
    const Row rows[] = {
        {"--help", O::Help, O::None},         // the file of that name is opened
        {"--version", O::Version, O::None},   // so is a folder of that name
        {"", O::None, O::None},
        {"-h", O::None, O::None},
        {"--HELP", O::None, O::None},
        {"--help ", O::None, O::None},        // a path with a trailing blank
        {"\"--help\"", O::None, O::None},     // quoted, it is a path
        {"--help notes.txt", O::None, O::None},
        {"notes.txt --version", O::None, O::None},
    };
    for (const Row &r : rows) {
        const QString line = QString::fromUtf8(r.commandLine);
        EXPECT_EQ(int(commandLineOption(line, empty.folder())), int(r.inEmptyFolder)) << r.commandLine;
        EXPECT_EQ(int(commandLineOption(line, withFiles.folder())), int(r.besideFiles)) << r.commandLine;
    }
}

struct ProgramRun {
    bool finished = false;
    int exitCode = -1; // -1 also when the program crashed or aborted
    QString out;
    QString err;
};

// Runs the real program with one argument in `folder`, with no display and
// no Qt platform named: a window could not be made.
ProgramRun runProgram(const QString &argument, const QString &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(GLIMMET_PROGRAM), {argument});
    ProgramRun run;
    run.finished = p.waitForFinished(10000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TEST(CommandLine, VersionPrintsTheProjectVersion)
{
    Scratch folder;
    const ProgramRun run = runProgram(QStringLiteral("--version"), folder.folder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("Glimmet %1.%2.%3\n").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    EXPECT_EQ(versionText(), run.out);
}

TEST(CommandLine, HelpPrintsTheUsage)
{
    Scratch folder;
    const ProgramRun run = runProgram(QStringLiteral("--help"), folder.folder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: glimmet [PATH]\n"))) << run.out.toStdString();
    for (const char *part : {"AmigaGuide", "Ctrl+F", "F3", "Esc", "leftpos.cfg", "heightsize.cfg"})
        EXPECT_TRUE(run.out.contains(QLatin1String(part))) << part;
}

// Fault guarded: without a display to connect to (none, or an X server that
// refused it while resetting) Qt's start-up aborted the program.
TEST(CommandLine, NoDisplayEndsWithAMessageNotAnAbort)
{
    Scratch folder;
    const ProgramRun run = runProgram(QStringLiteral("notes.txt"), folder.folder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("glimmet: "))) << run.err.toStdString();
}

} // namespace
} // namespace glimmet::qt::test
