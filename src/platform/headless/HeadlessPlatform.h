// The headless platform: every dialog, message box, clipboard and printer is
// an in-memory object, so the viewer's core runs without a display.
//
// - Message boxes are answered OK at once and recorded in order (a detail
//   text is not recorded). A question box is recorded the same way and
//   takes the next queued answer; with none queued it is answered No.
// - File dialogs take the next queued answer; with none queued they are
//   cancelled. Where each one started is recorded. The printer dialog
//   answers with the default printer, which records each printed text.
// - Files are the real file system's (LocalFileStore, for documents, guides
//   and placement files); pictures decode as the desktop's do
//   (PictureFile.h: Amiga IFF included, the same size bound), which needs
//   no display.
// - The program's folder is whatever the owner sets; ending the program only
//   records that it ended. The user guide is the one beside the running
//   program's prefix, else the source tree's (ProgramFolder::userGuide).
#pragma once

#include "platform/LocalFileStore.h"
#include "platform/Platform.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace glimmet {

// The default printer of the headless platform: it records every text it is
// given in `out`, which must outlive it.
class RecordingPrinter : public Printer {
public:
    explicit RecordingPrinter(QStringList &out) : out_(out) {}
    bool printText(const QString &text) override;

private:
    QStringList &out_;
};

class HeadlessPlatform : private MessageBoxes,
                         private CommonDialog,
                         private PictureLoader,
                         private Clipboard,
                         private Program,
                         private WindowHost {
public:
    explicit HeadlessPlatform(QString programFolder = QString());

    // The interfaces, for MainWindow.
    Platform &platform() { return platform_; }

    // Recorded and queued state, for the driver and the tests.
    QStringList messages;            // message boxes shown, oldest first
    std::deque<QString> dialogAnswers; // next file dialog answers; "" cancels
    std::deque<MessageBoxes::Answer> questionAnswers; // next question box answers
    QStringList dialogStarts;        // where each file dialog started, oldest first
    QStringList printed;             // texts sent to the printer, oldest first
    QString clipboardText;
    QString programFolder;
    QString userGuidePath; // the program's user guide, "" for none
    bool ended = false;
    int bells = 0;                   // times the bell sounded

private:
    void show(const QString &text) override;
    Answer ask(const QString &question) override;
    QString showOpen(const QString &filter, const QString &start) override;
    QString showSave(const QString &filter, const QString &start) override;
    std::unique_ptr<Printer> showPrinter(int flags) override;
    std::shared_ptr<const Picture> load(const QString &path) override;
    void setText(const QString &text) override;
    QString text() const override;
    QString folder() const override;
    QString userGuide() const override;
    void end() override;
    void bell() override { ++bells; }
    void showFind() override;
    void closeFind() override;
    void showAbout() override;
    void showHelp() override;

    QString nextAnswer();

    LocalFileStore store_;
    Platform platform_;
};

} // namespace glimmet
