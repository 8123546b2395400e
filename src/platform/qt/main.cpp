// glimmet: the desktop viewer.
//
// The command line is all of the program's arguments joined by single
// blanks, so "glimmet My File.txt" typed without quotes names "My File.txt";
// the load handler then cleans it of its surrounding quotes and one trailing
// blank. Its bytes become text as NativePath decodes them (UTF-8 when valid,
// else Latin-1). Qt is given none of the arguments, so none of them is taken
// as a Qt option ("glimmet -reverse" opens the file "-reverse"); platform
// choices come from the environment (QT_QPA_PLATFORM and the like).

#include "app/MainWindow.h"
#include "platform/NativePath.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QByteArray>

namespace {

QString commandLine(int argc, char *argv[])
{
    QByteArray bytes;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            bytes.append(' ');
        bytes.append(argv[i]);
    }
    return glimmet::NativePath::decode(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString line = commandLine(argc, argv);
    char fallbackName[] = "glimmet";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Glimmet"));
    QApplication::setWindowIcon(glimmet::qt::programIcon());
    // Ending the program is the viewer's decision (QtPlatform::end).
    QApplication::setQuitOnLastWindowClosed(false);

    glimmet::qt::QtPlatform platform;
    glimmet::MainWindow w(platform.platform());
    glimmet::qt::QtMainWindow window(w, platform);

    w.load(line);
    if (w.ended())
        return 0;
    window.showViewer();
    if (w.ended())
        return 0;
    return QApplication::exec();
}
