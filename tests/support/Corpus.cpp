/*
 * Works out where the shared test material lies, gathers the guides below its corpus folder and
 * words the reason a corpus test cannot run. Nothing is cached: each call reads the environment
 * again.
 */
#include "support/Corpus.h"

#include <QDir>
#include <QDirIterator>

#include <cstdlib>

namespace glimmet::test {

QString sharedFolder()
{
    const char *env = std::getenv("GLIMMET_SHARED");
    const QString dir = env && *env ? QString::fromLocal8Bit(env) : QStringLiteral(GLIMMET_DEFAULT_SHARED);
    return QDir(dir).absolutePath();
}

QString corpusFolder()
{
    return QDir(sharedFolder()).absoluteFilePath(QStringLiteral("corpus"));
}

QStringList corpusGuides()
{
    QStringList guides;
    QDirIterator it(corpusFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("guide"), Qt::CaseInsensitive))
            guides.append(path);
    }
    // QDirIterator promises no order, so sorting keeps the result the same from run to run.
    guides.sort();
    return guides;
}

bool corpusRequired()
{
    const char *env = std::getenv("GLIMMET_REQUIRE_CORPUS");
    // Unset, empty and "0" mean not required.
    return env && *env && std::string(env) != "0";
}

std::string missingCorpusMessage()
{
    return "no guide corpus at " + QDir::toNativeSeparators(corpusFolder()).toStdString()
        + " (GLIMMET_SHARED names the folder that holds corpus/)";
}

} // namespace glimmet::test
