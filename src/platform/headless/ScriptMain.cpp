// glimmet-script: the viewer on the headless platform, driven by the actions
// on standard input, one a line; prints one JSON line for every `state`
// action and for every faulty line. Exits 0 at the end of its input.
#include "platform/ProgramFolder.h"
#include "platform/headless/ScriptDriver.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Run from its build tree, the driver's program folder is its own; an
    // installed one keeps placement files in the per-user folder instead.
    const QString programDir = QCoreApplication::applicationDirPath();
    glimmet::ScriptDriver driver(glimmet::ProgramFolder::isInstalled(programDir)
                                     ? glimmet::ProgramFolder::userConfigFolder()
                                     : programDir);

    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray out = driver.runLine(QByteArray(line.data(), qsizetype(line.size())));
        if (out.isEmpty())
            continue;
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout); // a caller may wait for each line
    }
    return 0;
}
