// glimmet: the desktop viewer.
//
// The command line is the program's arguments joined by single blanks, so
// "glimmet My File.txt" typed without quotes names "My File.txt"; the load
// handler then cleans it of its surrounding quotes and one trailing blank.
// Only the exact words --help and --version are answered instead
// (CommandLine.h).

#include "app/MainWindow.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    // --help and --version are answered before Qt needs a display.
    if (const std::optional<int> status =
            glimmet::qt::answerCommandLineOption(glimmet::qt::joinedArguments(argc, argv)))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmet"));
    // The installed desktop entry, so that desktops match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmet.Glimmet"));
    QApplication::setWindowIcon(glimmet::qt::programIcon());
    // Ending the program is the viewer's decision (QtPlatform::end).
    QApplication::setQuitOnLastWindowClosed(false);

    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));

    glimmet::qt::QtPlatform platform;
    glimmet::MainWindow w(platform.platform());
    glimmet::qt::QtMainWindow window(w, platform);

    w.load(commandLine);
    if (w.ended())
        return 0;
    window.showViewer();
    if (w.ended())
        return 0;
    return QApplication::exec();
}
