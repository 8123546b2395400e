/*
 * Turns the program's arguments into one string and answers it when it is a request for help or
 * the version. joinedArguments builds the string, commandLineOption classifies it, and
 * answerCommandLineOption prints the text to standard output. An empty optional from the last
 * means that nothing was printed and the string is still to be used as a path.
 */
#include "platform/qt/CommandLine.h"

#include "platform/NativePath.h"
#include "platform/Version.h"
#include "platform/qt/QtPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace glimmet::qt {

namespace {

// The program file's folder, read from the process itself: there is no
// QCoreApplication yet to ask.
QString programFolder()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The entry in /proc is a symbolic link; canonicalFilePath follows it, so this is the folder
    // of the real file even when the program was started through a link elsewhere.
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

} // namespace

// The whole string must equal an option, letter case included: "--help x" is None and so stays a
// path. The disk is looked at only after a match, and a folder with the option's name counts as
// existing too.
CommandLineOption commandLineOption(const QString &commandLine, const QString &workingFolder)
{
    CommandLineOption option = CommandLineOption::None;
    if (commandLine == QLatin1String("--help"))
        option = CommandLineOption::Help;
    else if (commandLine == QLatin1String("--version"))
        option = CommandLineOption::Version;
    if (option != CommandLineOption::None && QFileInfo::exists(QDir(workingFolder).filePath(commandLine)))
        return CommandLineOption::None;
    return option;
}

QString versionText()
{
    // Each arg call fills the lowest-numbered marker left, so the order of the calls is the order
    // of the numbers.
    return QStringLiteral("Glimmet %1.%2.%3\n")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision);
}

QString usageText(const QString &placementFolder)
{
    return QStringLiteral(
               "Usage: glimmet [PATH]\n"
               "       glimmet --help | --version\n"
               "\n"
               "Shows one document in a window: a plain text file, an AmigaGuide document\n"
               "(a name ending in \"guide\") or a picture (a name ending in jpg, gif or\n"
               "bmp, or in .png, .jpeg, .jpe, .webp, .ico, .tif, .tiff, or the Amiga .iff,\n"
               ".ilbm, .lbm, any letter case; cursor files, cur, from the command line).\n"
               "The whole command line is the path, blanks included, so no quotes are\n"
               "needed. Without a path the viewer starts on an empty, untitled text.\n"
               "\n"
               "Keys: Ctrl+S Save, Ctrl+Q Quit, Ctrl+C Copy as text, Ctrl+A Select all,\n"
               "Ctrl+F Find, F3 Find Next, F1 the user guide, Alt+F the File menu; in a\n"
               "text Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo, Ctrl+X cut, Ctrl+V paste.\n"
               "On a guide page Up, Down, Page Up, Page Down, Home and End scroll,\n"
               "Alt+Left Back, Alt+Right Forward, Alt+Home Main, Tab moves between the\n"
               "links and Enter follows one. Esc in a text or on a picture, and\n"
               "releasing the right mouse button over a text, end the viewer; a typed\n"
               "change that was not saved is asked about first.\n"
               "\n"
               "Options > Styled guide pages shows guides as their authors wrote them:\n"
               "styles, colours, wrapped paragraphs, links as buttons in the text, the\n"
               "bar's Contents, Index, Help, Retrace, Browse <, Browse >, Main and\n"
               "Forward, and Find over the whole guide. A file whose first line begins\n"
               "with @database is then a guide whatever its name. The choice is kept in\n"
               "styledpages.cfg beside the placement files.\n"
               "\n"
               "Options > Save window position and Save window size keep the window's\n"
               "place in leftpos.cfg, toppos.cfg, widthsize.cfg and heightsize.cfg in the\n"
               "program's folder, or in $XDG_CONFIG_HOME/glimmet (~/.config/glimmet)\n"
               "for an installed program (in /usr or /opt) or when that folder cannot be\n"
               "written to; here:\n"
               "  %1\n"
               "\n"
               "--help and --version are answered only when no file of that name is in\n"
               "the working folder; such a file is opened instead.\n")
        .arg(placementFolder);
}

QString joinedArguments(int argc, char *argv[])
{
    // The arguments are joined as raw bytes and decoded once, so the decoder sees the whole name.
    // "my" and "guide" give "my guide"; no arguments give empty bytes.
    QByteArray bytes;
    for (int i = 1; i < argc; ++i) {
        // Tests the position, not whether bytes is empty, so an empty argument keeps its blank:
        // "a", "" and "b" give two blanks between a and b.
        if (i > 1)
            bytes.append(' ');
        bytes.append(argv[i]);
    }
    return NativePath::decode(bytes);
}

std::optional<int> answerCommandLineOption(const QString &commandLine)
{
    QString text;
    switch (commandLineOption(commandLine, QDir::currentPath())) {
    case CommandLineOption::None:
        return std::nullopt;
    case CommandLineOption::Help:
        text = usageText(QtPlatform::folderFor(programFolder()));
        break;
    case CommandLineOption::Version:
        text = versionText();
        break;
    }
    // The placement folder's name may hold characters beyond ASCII, hence the conversion to the
    // local encoding.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Pushes the text out of the stdio buffer before returning, so it does not depend on how the
    // process ends.
    std::fflush(stdout);
    return 0;
}

} // namespace glimmet::qt
