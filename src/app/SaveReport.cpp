#include "app/SaveReport.h"

#include "app/MainWindowModel.h"

namespace glimmet {

const QString kSaveFailed = QStringLiteral("The file could not be saved: ");

void reportSave(MainWindowModel &w, const QString &path, const SaveResult &result)
{
    if (!result.ok())
        w.platform.messages.showWithDetail(kSaveFailed + path, result.reason);
}

} // namespace glimmet
