/*
 * Test doubles and fixtures that drive a real MainWindow without user input. A viewer fixture
 * builds a platform from its host's services, swaps one of them for a scripted dialog or a
 * controllable store, and hands the result to the window. Tests queue dialog answers or file bytes
 * first, run commands, then compare a snapshot of the visible controls and menu items with the
 * expected views. The dialog double and the store also record what they were asked for and handed
 * out, so tests can check that afterwards.
 */
#include "AppTestSupport.h"

#include <QtEndian>

#include <cstring>

#include <sys/mman.h>

namespace glimmet::test {

namespace {

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

// The size fields must agree with the bytes appended: 14 of file header plus 40 of info header put
// the pixel at 54, and its 4-byte row ends the file at 58.
QByteArray tinyBmp()
{
    QByteArray b("BM");
    put32(b, 58); // file size
    put32(b, 0);
    put32(b, 54); // pixel data offset
    put32(b, 40); // info header size
    put32(b, 1);  // width
    put32(b, 1);  // height
    put16(b, 1);  // planes
    put16(b, 24); // bits per pixel
    put32(b, 0);  // no compression
    put32(b, 4);  // image size
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // Pixels are stored blue, green, red, so FF comes third. The explicit length is needed because
    // the literal starts with a zero byte.
    b.append("\x00\x00\xFF\x00", 4); // one red pixel, row padded to 4 bytes
    return b;
}

// Lists indexes, not captions: items 0, 1 and 9 visible gives "0,1,9", and none visible gives an
// empty string.
QString shownItems(const Menu &menu)
{
    QStringList shown;
    for (int i = 0; i < menu.count(); ++i)
        if (menu.item(i).visible())
            shown.append(QString::number(i));
    return shown.join(QLatin1Char(','));
}

bool ShownView::operator==(const ShownView &o) const
{
    return textBox == o.textBox && page == o.page && image == o.image && frame == o.frame &&
           fileItems == o.fileItems && editMenu == o.editMenu && optionsItems == o.optionsItems;
}

void PrintTo(const ShownView &view, std::ostream *out)
{
    *out << "{tb " << view.textBox << ", Label1 " << view.page << ", Image1 " << view.image << ", Frame1 "
         << view.frame << ", File " << view.fileItems.toStdString() << ", Edit " << view.editMenu << ", Options "
         << view.optionsItems.toStdString() << "}";
}

ShownView shownView(const MainWindow &w)
{
    return {w.tb.visible(),         w.Label1.visible(), w.Image1.visible(),      w.Frame1.visible(),
            shownItems(w.mnuFile), w.mnuEdit.visible(), shownItems(w.mnuOptions)};
}

// Options: item 3 (Image/Multimedia) stays hidden as designed; Fit image to
// window (10) is shown only with a picture.
const ShownView kTextView{true, false, false, false, QStringLiteral("0,1,2,3,4,5,6,7,8,9"),
                          true, QStringLiteral("0,1,2,4,5,6,7,8,9,11,12,13,14,15,16")};
const ShownView kStartupPictureView{false, false, true, true, QStringLiteral("0,1,9"),
                                    false, QStringLiteral("10,11,12,13,14,15,16")};
const ShownView kOpenPictureView{false, false, true, true, QStringLiteral("0,1,2,8,9"),
                                 false, QStringLiteral("10,11,12,13,14,15,16")};

// The answer is queued before the click so that a dialog opened during the click finds it.
void DocumentTest::fileCommand(FileItem item, const QString &dialogAnswer)
{
    v.host.dialogAnswers.push_back(dialogAnswer);
    w.fileMenuClick(item);
}

// Answers are used up in the order they were queued; once they run out, a null string comes back
// instead of a test failure.
QString ScriptedDialog::next()
{
    if (answers.empty())
        return QString();
    QString a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedDialog::showOpen(const QString &filter, const QString &start)
{
    openFilters.append(filter);
    starts.append(start);
    return next();
}

QString ScriptedDialog::showSave(const QString &filter, const QString &start)
{
    saveFilters.append(filter);
    starts.append(start);
    return next();
}

// The flags are recorded even when the dialog is set to cancel.
std::unique_ptr<Printer> ScriptedDialog::showPrinter(int flags)
{
    printerFlags.append(flags);
    if (cancelPrinter)
        return nullptr;
    return std::make_unique<RecordingPrinter>(printed);
}

// The platform takes its parts from host and the window takes the platform, so the members must be
// declared in that order.
DialogViewer::DialogViewer()
    : host(programDir.folder()),
      platform{host.platform().messages,  dialog,                  host.platform().pictures,
               host.platform().clipboard, host.platform().program, host.platform().windows,
               host.platform().store},
      w(std::make_unique<MainWindow>(platform))
{
}

void DialogViewer::start(const QString &commandLine)
{
    w->load(commandLine);
    w->show();
}

// Anonymous pages read as zero and take memory only when touched, so a huge size costs little
// beyond the head. A head longer than size is cut. If mapping fails, as it does for size 0, the
// test is marked failed and the size becomes 0.
SparseBytes::SparseBytes(const QByteArray &head, qint64 size) : size_(size)
{
    void *map = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) {
        ADD_FAILURE() << "no address space for " << size << " bytes";
        size_ = 0;
        return;
    }
    data_ = static_cast<char *>(map);
    std::memcpy(data_, head.constData(), size_t(std::min<qint64>(head.size(), size_)));
}

SparseBytes::~SparseBytes()
{
    if (data_)
        ::munmap(data_, size_t(size_));
}

// The bytes must not be null, because stamp() asks them for their size. A second call for the same
// path replaces the first.
void BytesStore::setBytes(const QString &path, std::shared_ptr<const FileBytes> bytes)
{
    set_[path] = std::move(bytes);
}

// Bytes given through setBytes win over the memory store and are returned unwrapped; others are
// wrapped and kept in handedOut, which keeps them alive after the caller lets go.
std::shared_ptr<const FileBytes> BytesStore::openBytes(const QString &path)
{
    if (const auto it = set_.find(path); it != set_.end())
        return it->second;
    std::shared_ptr<const FileBytes> bytes = MemoryFileStore::openBytes(path);
    if (!bytes)
        return nullptr;
    auto markable = std::make_shared<MarkableBytes>(std::move(bytes));
    handedOut.push_back(markable);
    return markable;
}

// The first field is constant for set bytes, so replacing them with others of equal size leaves
// the stamp unchanged.
std::optional<FileStamp> BytesStore::stamp(const QString &path)
{
    if (const auto it = set_.find(path); it != set_.end())
        return FileStamp{0, it->second->size()};
    return MemoryFileStore::stamp(path);
}

StoreViewer::StoreViewer()
    : host(programDir.folder()),
      platform{host.platform().messages,  host.platform().dialog,  host.platform().pictures,
               host.platform().clipboard, host.platform().program, host.platform().windows,
               store},
      w(std::make_unique<MainWindow>(platform))
{
}

void StoreViewer::start(const QString &commandLine)
{
    w->load(commandLine);
    w->show();
}

} // namespace glimmet::test
