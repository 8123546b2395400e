#include "app/GuideOpening.h"

#include "app/MainWindowModel.h"
#include "page/History.h"

namespace glimmet {

namespace {

// The path up to and including its last "/", at least one character
// removed; empty for a path without "/" (a bare file name: other files are
// then looked for in the current folder).
QString folderOf(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const qsizetype slash = QStringView(path).left(path.size() - 1).lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1);
}

} // namespace

void openGuide(MainWindowModel &w)
{
    w.state.guidefile = w.state.docfile;
    w.state.guidedir = folderOf(w.state.docfile);
    const QString quotedMain = QStringLiteral("@NODE \"Main\"");
    const bool quoted = w.tb.find(quotedMain, 0, TextBox::FindNoHighlight) != -1;
    w.List1.append(quoted ? quotedMain : QStringLiteral("@NODE Main"));
    w.mainClick();
}

} // namespace glimmet
