// The title texts the user sees, for the version this build is made with.
#pragma once

#include "platform/Version.h"

#include <QString>

namespace glimmet::test {

// "Glimmet v1.4": the start of every main-window title.
inline QString titlePrefix()
{
    return QStringLiteral("Glimmet v%1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

inline const QString kUntitled = titlePrefix() + QStringLiteral(" - Untitled document - Created by: Tarquel");

inline QString docTitle(const QString &path)
{
    return titlePrefix() + QStringLiteral(" - [") + path + QStringLiteral("] - Created by: Tarquel");
}

inline QString guidePageTitle(const QString &path, const QString &node)
{
    return docTitle(path) + QStringLiteral(" - [ ") + node + QStringLiteral(" ]");
}

// The About window's line, minor and revision run together: "Glimmet v1.40".
inline const QString kAboutLine = titlePrefix() + QString::number(kVersionRevision);

} // namespace glimmet::test
