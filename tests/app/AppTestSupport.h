// Helpers for the viewer's document tests: their fixture (a viewer whose
// program folder is a scratch folder, File commands answered in their
// dialog), the view the window shows, a common dialog that records what it
// was asked, and a tiny picture file.
#pragma once

#include "platform/headless/MemoryFileStore.h"
#include "support/Titles.h"
#include "support/Viewer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace glimmet::test {

// A 1 x 1 pixel, 24-bit BMP file.
QByteArray tinyBmp();

// The indices of the menu's shown items, as "0,1,9".
QString shownItems(const Menu &menu);

// Which controls of the three views are shown, and the menu items that go
// with them: what a document command leaves on the screen.
struct ShownView {
    bool textBox = false; // tb
    bool page = false;    // Label1
    bool image = false;   // Image1
    bool frame = false;   // Frame1
    QString fileItems;    // as shownItems()
    bool editMenu = false;
    QString optionsItems;

    bool operator==(const ShownView &o) const;
};
void PrintTo(const ShownView &view, std::ostream *out);

ShownView shownView(const MainWindow &w);

// A text in the text box (startup, Open, New text file).
extern const ShownView kTextView;
// A picture named on the command line: File offers New text file and Quit.
extern const ShownView kStartupPictureView;
// A picture chosen with Open: File offers Open as well.
extern const ShownView kOpenPictureView;

// The fixture of the document tests: the viewer of ViewerTest, and the File
// commands with the path the user picks in their dialog.
class DocumentTest : public ViewerTest {
protected:
    // Queues `dialogAnswer` ("" cancels) for the next file dialog, then
    // clicks File `item`.
    void fileCommand(FileItem item, const QString &dialogAnswer);
    void open(const QString &dialogAnswer) { fileCommand(FileItem::Open, dialogAnswer); }
};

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

// A file's bytes as BytesStore hands them out; a test marks the file as
// changed on disk.
class MarkableBytes : public FileBytes {
public:
    explicit MarkableBytes(std::shared_ptr<const FileBytes> bytes) : bytes_(std::move(bytes)) {}
    const char *data() const override { return bytes_->data(); }
    qint64 size() const override { return bytes_->size(); }
    bool unchanged() const override { return !changed; }

    std::atomic<bool> changed{false};

private:
    std::shared_ptr<const FileBytes> bytes_;
};

// `size` bytes that begin with `head`, zeros after it, costing only the
// pages that are read: an anonymous mapping whose untouched pages are the
// system's one page of zeros. A file of gigabytes without the memory.
class SparseBytes : public FileBytes {
public:
    SparseBytes(const QByteArray &head, qint64 size);
    ~SparseBytes() override;
    const char *data() const override { return data_; }
    qint64 size() const override { return size_; }
    bool unchanged() const override { return true; }

private:
    char *data_ = nullptr;
    qint64 size_ = 0;
};

// A MemoryFileStore whose openBytes hands out the bytes set for a path
// (setBytes), else a MarkableBytes over the file's bytes; each one handed
// out is remembered (weakly), newest last.
class BytesStore : public MemoryFileStore {
public:
    void setBytes(const QString &path, std::shared_ptr<const FileBytes> bytes);
    std::shared_ptr<const FileBytes> openBytes(const QString &path) override;
    std::optional<FileStamp> stamp(const QString &path) override;

    std::vector<std::weak_ptr<MarkableBytes>> handedOut;

private:
    std::map<QString, std::shared_ptr<const FileBytes>> set_;
};

// The headless viewer over a BytesStore in place of the real file system.
struct StoreViewer {
    StoreViewer();
    void start(const QString &commandLine);

    Scratch programDir;
    HeadlessPlatform host;
    BytesStore store;
    Platform platform;
    std::unique_ptr<MainWindow> w;
};

} // namespace glimmet::test
