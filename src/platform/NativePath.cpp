#include "platform/NativePath.h"

#include <QStringDecoder>

#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimmet::NativePath {

namespace {

bool existsUnder(const QByteArray &native)
{
    struct stat st {};
    return ::stat(native.constData(), &st) == 0;
}

// The Latin-1 bytes of `text`, or nothing when a character does not fit.
std::optional<QByteArray> latin1Bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        out.append(char(c.unicode()));
    }
    return out;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is invalid too. A leading
    // byte-order mark is part of the name.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), bytes.size());
}

QByteArray encode(const QString &path)
{
    // The system would read a name only up to its first NUL.
    if (path.contains(QChar(0)))
        return QByteArray();
    QByteArray utf8 = path.toUtf8();
    if (utf8.isEmpty() || existsUnder(utf8))
        return utf8;
    std::optional<QByteArray> latin1 = latin1Bytes(path);
    if (latin1 && *latin1 != utf8 && existsUnder(*latin1))
        return *latin1;
    return utf8;
}

bool exists(const QString &path)
{
    return !path.isEmpty() && existsUnder(encode(path));
}

QStringList folderNames(const QString &folder)
{
    const QByteArray native = folder.isEmpty() ? QByteArray(".") : encode(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return {};
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(decode(name));
    }
    ::closedir(dir);
    return names;
}

std::unique_ptr<QFile> openFile(const QString &path)
{
    const QByteArray native = encode(path);
    if (native.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (native == path.toUtf8())
        return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
    // Non-blocking, so that a FIFO cannot hold the program up.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace glimmet::NativePath
