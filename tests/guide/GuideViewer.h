// Test support for the guide view: a viewer on the headless platform whose
// files live in an in-memory store (MemoryFileStore), so that a test can make
// guides and folders, take them away again and make their reads fail on
// demand; guides are opened as startup opens them.
#pragma once

#include "platform/DecodedTextStream.h"
#include "platform/headless/MemoryFileStore.h"
#include "support/Viewer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace glimmet::test {

struct GuideViewer {
    GuideViewer()
        : platform{host.platform().messages,  host.platform().dialog,  host.platform().pictures,
                   host.platform().clipboard, host.platform().program, host.platform().windows,
                   store},
          window(std::make_unique<MainWindow>(platform))
    {
    }

    // The folder the guides are written to, without a trailing "/".
    static QString folder() { return QStringLiteral("/guides"); }
    // The path of `name` in that folder.
    static QString path(const QString &name) { return folder() + QLatin1Char('/') + name; }

    // Writes `text` (UTF-8) as `name` in the guides' folder, making the
    // folders on its way; returns its path.
    QString write(const QString &name, const QString &text)
    {
        const QString p = path(name);
        store.makeFolders(p.left(p.lastIndexOf(QLatin1Char('/'))));
        store.addFile(p, text.toUtf8());
        return p;
    }
    // Runs the load handler with `commandLine`, then shows the window.
    void start(const QString &commandLine)
    {
        window->load(commandLine);
        window->show();
    }
    // Writes the guide and starts the viewer on it.
    QString open(const QString &name, const QString &text)
    {
        const QString p = write(name, text);
        start(p);
        return p;
    }
    MainWindow &w() { return *window; }
    // The messages shown since the last call.
    QStringList takeMessages()
    {
        QStringList out = host.messages;
        host.messages.clear();
        return out;
    }
    // The stream the last page was read from; null when none opened.
    const DecodedTextStream *lastStream() const
    {
        return dynamic_cast<const DecodedTextStream *>(window->state.guidestream.get());
    }

    MemoryFileStore store;
    HeadlessPlatform host{QStringLiteral("/app")};
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

} // namespace glimmet::test
