// Test support: a MainWindow on the headless platform, and a scratch folder
// for the files a test writes.
#pragma once

#include "app/MainWindow.h"
#include "platform/headless/HeadlessPlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace glimmet::test {

// A scratch folder that lives as long as the object.
class Scratch {
public:
    Scratch();
    // Writes `bytes` to `name` inside the folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    QString path(const QString &name) const;
    QString folder() const { return dir_.path(); }
    static QByteArray read(const QString &path);

private:
    QTemporaryDir dir_;
};

// The viewer as glimmet-script runs it: platform, window, program folder.
struct Viewer {
    explicit Viewer(const QString &programFolder = QString());
    // Runs the load handler with `commandLine`, then shows the window.
    void start(const QString &commandLine);

    HeadlessPlatform host;
    std::unique_ptr<MainWindow> w;
};

// A fixture: a viewer whose program folder is a scratch folder of its own,
// and a second scratch folder for the documents a test writes.
class ViewerTest : public ::testing::Test {
protected:
    Scratch docs;
    Scratch appDir;
    Viewer v{appDir.folder()};
    MainWindow &w = *v.w;
};

} // namespace glimmet::test
