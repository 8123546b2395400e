// File-dialog filters: the viewer names the file types of a dialog as
// "Description|pattern|Description|pattern", each pattern a ";"-separated
// list; Qt's file dialogs take name filters "Description (pattern pattern)".
#pragma once

#include <QString>
#include <QStringList>

namespace glimmet::qt {

// One Qt name filter for each description and pattern pair, in their order.
// The patterns are appended in brackets after the description as written
// (dialogs that hide filter details then show the description alone), and
// "*.*" becomes "*", since a file here need not have a dot in its name. A
// description without a pattern gets "*"; an empty text gives no filters.
QStringList toNameFilters(const QString &filter);

} // namespace glimmet::qt
