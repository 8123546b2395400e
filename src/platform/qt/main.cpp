// glimmet: the desktop viewer.
//
// The command line is all of the program's arguments joined by single
// blanks, so "glimmet My File.txt" typed without quotes names "My File.txt";
// the load handler then cleans it of its surrounding quotes and one trailing
// blank. Its bytes become text as NativePath decodes them (UTF-8 when valid,
// else Latin-1). Only the exact words --help and --version are answered
// instead (CommandLine.h). Qt is given none of the arguments, so none of them
// is taken as a Qt option ("glimmet -reverse" opens the file "-reverse");
// platform choices come from the environment (QT_QPA_PLATFORM and the like).

#include "app/MainWindow.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TextProgress.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// While the application connects to its display, a refusal (no display, or
// an X server that is resetting) is a fatal Qt message, which would abort
// the process: report it and end with status 1 instead.
void startupMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "glimmet: %s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const QString line = glimmet::qt::joinedArguments(argc, argv);
    // --help and --version are answered before Qt needs a display.
    if (const std::optional<int> status = glimmet::qt::answerCommandLineOption(line))
        return *status;

    char fallbackName[] = "glimmet";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(startupMessage);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("Glimmet"));
    // The installed desktop entry, so that desktops match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glimmet.Glimmet"));
    QApplication::setWindowIcon(glimmet::qt::programIcon());
    // Ending the program is the viewer's decision (QtPlatform::end).
    QApplication::setQuitOnLastWindowClosed(false);

    glimmet::qt::QtPlatform platform;
    glimmet::MainWindow w(platform.platform());
    glimmet::qt::QtMainWindow window(w, platform);
    // A text file shows as soon as its start is read; the text view's
    // worker indexes the rest, and a command that needs all of it waits
    // with a progress dialog (Esc cancels).
    w.tb.setIndexInBackground(true);
    w.tb.onProgress = glimmet::qt::makeTextProgress(&window);

    w.load(line);
    if (w.ended())
        return 0;
    window.showViewer();
    if (w.ended())
        return 0;
    return QApplication::exec();
}
