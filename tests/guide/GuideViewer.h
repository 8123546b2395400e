// Test support for the guide view: a viewer whose program folder is a
// scratch folder, with guide files written there and opened as startup
// opens them; and a file system that counts what is asked of it.
#pragma once

#include "support/Viewer.h"

#include <QString>

#include <memory>

namespace glimmet::test {

struct GuideViewer {
    GuideViewer() : v(scratch.folder()) {}

    // Writes `text` (UTF-8) as `name` in the scratch folder; returns its path.
    QString write(const QString &name, const QString &text) { return scratch.write(name, text.toUtf8()); }
    // Writes the guide and starts the viewer on it.
    QString open(const QString &name, const QString &text)
    {
        const QString path = write(name, text);
        v.start(path);
        return path;
    }
    MainWindow &w() { return *v.w; }
    // The messages shown since the last call.
    QStringList takeMessages()
    {
        QStringList out = v.host.messages;
        v.host.messages.clear();
        return out;
    }

    Scratch scratch;
    Viewer v;
};

// A file system over the real one that counts the reads its streams are
// asked for after their first failed read, and the streams it closed.
class CountingFileSystem : public FileSystem {
public:
    struct Counts {
        int opened = 0;
        int closed = 0;
        int readsAfterEnd = 0;
    };

    bool fileExists(const QString &path) override { return real_.fileExists(path); }
    std::unique_ptr<TextStream> openTextFile(const QString &path) override
    {
        std::unique_ptr<TextStream> inner = real_.openTextFile(path);
        if (!inner)
            return nullptr;
        ++counts.opened;
        return std::make_unique<Stream>(std::move(inner), counts);
    }

    Counts counts;

private:
    class Stream : public TextStream {
    public:
        Stream(std::unique_ptr<TextStream> inner, Counts &counts) : inner_(std::move(inner)), counts_(counts) {}
        bool readLine(QString &line) override
        {
            if (ended_) {
                ++counts_.readsAfterEnd;
                return false;
            }
            ended_ = !inner_->readLine(line);
            return !ended_;
        }
        void close() override
        {
            ++counts_.closed;
            inner_->close();
        }

    private:
        std::unique_ptr<TextStream> inner_;
        Counts &counts_;
        bool ended_ = false;
    };

    LocalFileSystem real_;
};

// A main window on the headless platform whose file system is `files`.
struct CountingViewer {
    CountingViewer()
        : host(scratch.folder()),
          base(host.platform()),
          platform{base.messages, base.dialog, files, base.pictures, base.clipboard, base.program, base.windows, base.store},
          w(std::make_unique<MainWindow>(platform))
    {
    }
    Scratch scratch;
    HeadlessPlatform host;
    Platform &base;
    CountingFileSystem files;
    Platform platform;
    std::unique_ptr<MainWindow> w;
};

} // namespace glimmet::test
