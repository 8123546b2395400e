// Helpers for the viewer's document tests: a viewer whose program folder is a
// scratch folder, a common dialog that records what it was asked, and a tiny
// picture file.
#pragma once

#include "support/Titles.h"
#include "support/Viewer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace glimmet::test {

// A 1 x 1 pixel, 24-bit BMP file.
QByteArray tinyBmp();

// The indices of the menu's shown items, as "0,1,9".
QString shownItems(const Menu &menu);

// A common dialog answering from a queue ("" or an empty queue cancels) that
// records the filters and printer flags it was shown with. The printer
// dialog is cancelled when `cancelPrinter` is set.
class ScriptedDialog : public CommonDialog {
public:
    std::deque<QString> answers;
    QStringList openFilters;
    QStringList saveFilters;
    QStringList starts; // where each file dialog started
    QList<int> printerFlags;
    bool cancelPrinter = false;
    QStringList printed;

    QString showOpen(const QString &filter, const QString &start) override;
    QString showSave(const QString &filter, const QString &start) override;
    std::unique_ptr<Printer> showPrinter(int flags) override;

private:
    QString next();
};

// The headless viewer with a ScriptedDialog in place of the queued one, and
// its program folder in a scratch folder of its own.
struct DialogViewer {
    DialogViewer();
    void start(const QString &commandLine);

    Scratch programDir;
    HeadlessPlatform host;
    ScriptedDialog dialog;
    Platform platform;
    std::unique_ptr<MainWindow> w;
};

} // namespace glimmet::test
