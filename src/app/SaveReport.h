// How a failed save is told, the same for a document and a placement file.
#pragma once

#include "platform/Platform.h"

#include <QString>

namespace glimmet {

class MainWindowModel;

// A save that failed: the message box's text is this, followed by the path.
extern const QString kSaveFailed;

// Shows kSaveFailed with `path` (and the system's reason) when `result` is
// a failure; a success shows nothing.
void reportSave(MainWindowModel &w, const QString &path, const SaveResult &result);

} // namespace glimmet
