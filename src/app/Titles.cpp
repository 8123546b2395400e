/*
 * Builds window titles by joining a shared version prefix to a fixed or supplied tail, so a change
 * to the prefix reaches every format.
 */
#include "app/Titles.h"

#include "platform/Platform.h"

namespace glimmet {

namespace {
QString versionPrefix(const Program &program)
{
    return QStringLiteral("Glimmet v%1.%2").arg(program.versionMajor()).arg(program.versionMinor());
}
} // namespace

QString documentTitle(const Program &program, const QString &path)
{
    // The path is joined with + rather than put in through arg(), so a "%1" within it stays as it
    // is.
    return versionPrefix(program) + QStringLiteral(" - [") + path + QStringLiteral("] - Created by: Tarquel");
}

QString untitledTitle(const Program &program)
{
    return versionPrefix(program) + QStringLiteral(" - Untitled document - Created by: Tarquel");
}

QString designCaption(const Program &program)
{
    return versionPrefix(program) + QStringLiteral(" - Untitled Document  - Created by: Tarquel");
}

QString guidePageTitle(const Program &program, const QString &docfile, const QString &nodename)
{
    // Extends documentTitle, so its changes show here too.
    return documentTitle(program, docfile) + QStringLiteral(" - [ ") + nodename + QStringLiteral(" ]");
}

} // namespace glimmet
