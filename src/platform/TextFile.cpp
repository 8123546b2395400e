#include "platform/TextFile.h"

#include "platform/NativePath.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimmet::TextFile {

namespace {

// Larger files are refused like unreadable ones: a clear outcome instead of
// exhausting memory.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

TextFormat::LineEnd firstLineEnd(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return TextFormat::LineEnd::LF;
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? TextFormat::LineEnd::CRLF
                                                                 : TextFormat::LineEnd::CR;
    }
    return TextFormat::LineEnd::LF;
}

// CR LF and lone CR become LF, in one pass.
void normaliseLineEnds(QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return;
    QChar *out = text.data();
    const QChar *in = out;
    const QChar *end = in + text.size();
    while (in < end) {
        if (*in == QLatin1Char('\r')) {
            *out++ = QLatin1Char('\n');
            ++in;
            if (in < end && *in == QLatin1Char('\n'))
                ++in;
        } else {
            *out++ = *in++;
        }
    }
    text.truncate(out - text.constData());
}

} // namespace

bool isRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    return ::stat(NativePath::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QByteArray> readRegularFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray native = NativePath::encode(path);
    // Non-blocking open, so that a FIFO or device cannot block; then only a
    // regular file is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxFileBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

DecodedText decode(const QByteArray &raw)
{
    DecodedText out;
    QByteArrayView bytes(raw);
    if (bytes.startsWith(QByteArrayView(kUtf8Bom))) {
        out.format.bom = true;
        bytes = bytes.sliced(3);
    }
    out.format.lineEnd = firstLineEnd(raw);
    // Stateless: a sequence cut off by the end of the file is an error too.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    out.text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Not UTF-8: Windows-1252, which decodes every byte (the five
        // undefined bytes become the C1 controls of the same number).
        QStringDecoder cp1252("windows-1252");
        out.text = cp1252.decode(QByteArrayView(raw));
        out.format.encoding = TextFormat::Encoding::Windows1252;
        out.format.bom = false;
    }
    normaliseLineEnds(out.text);
    return out;
}

QByteArray encode(const QString &text, const TextFormat &format)
{
    QString withEnds = text;
    if (format.lineEnd == TextFormat::LineEnd::CRLF)
        withEnds.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (format.lineEnd == TextFormat::LineEnd::CR)
        withEnds.replace(QLatin1Char('\n'), QLatin1Char('\r'));

    if (format.encoding == TextFormat::Encoding::Windows1252) {
        QStringEncoder cp1252("windows-1252");
        QByteArray bytes = cp1252.encode(withEnds);
        if (!cp1252.hasError())
            return bytes;
        // A character Windows-1252 cannot hold: UTF-8 keeps it.
    }
    QByteArray bytes = format.bom ? kUtf8Bom : QByteArray();
    bytes += withEnds.toUtf8();
    return bytes;
}

std::optional<DecodedText> read(const QString &path)
{
    std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

bool write(const QString &path, const QString &text, const TextFormat &format)
{
    if (path.isEmpty())
        return false;
    // Write through a symbolic link to the file it names.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (QFileInfo(target).isDir())
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encode(text, format);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace glimmet::TextFile
