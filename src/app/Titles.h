// The title bar's formats. Version numbers are plain decimal text.
#pragma once

#include <QString>

namespace glimmet {

class Program;

// "Glimmet v1.4 - [" + path + "] - Created by: Tarquel"
QString documentTitle(const Program &program, const QString &path);
// "Glimmet v1.4 - Untitled document - Created by: Tarquel"
QString untitledTitle(const Program &program);
// "Glimmet v1.4 - Untitled Document  - Created by: Tarquel" (the window as designed)
QString designCaption(const Program &program);
// "Glimmet v1.4 - [" + docfile + "] - Created by: Tarquel - [ " + nodename + " ]"
QString guidePageTitle(const Program &program, const QString &docfile, const QString &nodename);

} // namespace glimmet
