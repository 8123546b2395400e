// The title bar's formats. Each begins with the prefix "Glimmet v" + major +
// "." + minor, from the program's version numbers ("Glimmet v1.4").
#pragma once

#include <QString>

namespace glimmet {

class Program;

// prefix + " - [" + path + "] - Created by: Tarquel"
QString documentTitle(const Program &program, const QString &path);
// prefix + " - Untitled document - Created by: Tarquel"
QString untitledTitle(const Program &program);
// prefix + " - Untitled Document  - Created by: Tarquel" (the window as designed)
QString designCaption(const Program &program);
// prefix + " - [" + docfile + "] - Created by: Tarquel - [ " + nodename + " ]"
QString guidePageTitle(const Program &program, const QString &docfile, const QString &nodename);

} // namespace glimmet
