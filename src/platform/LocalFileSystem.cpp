/*
 * Answers path questions by handing them to TextFile and NativePath, and serves an opened file as
 * lines cut from text that was read and decoded in full beforehand.
 */
#include "platform/LocalFileSystem.h"

#include "platform/NativePath.h"
#include "platform/TextFile.h"

namespace glimmet {

namespace {

// A stream over the whole decoded text, handing out one line at a time.
class DecodedTextStream : public TextStream {
public:
    explicit DecodedTextStream(QString text) : text_(std::move(text)) {}

    bool readLine(QString &line) override
    {
        if (pos_ >= text_.size())
            return false;
        qsizetype end = text_.indexOf(QLatin1Char('\n'), pos_);
        if (end < 0)
            end = text_.size();
        line = text_.mid(pos_, end - pos_);
        // Steps past the newline: "a\nb\n" gives "a" (pos_ 2), then "b" (pos_ 4, the size), and
        // ends without an extra empty line. Without a final newline pos_ lands one past the size,
        // hence the >= test above.
        pos_ = end + 1;
        return true;
    }

    void close() override
    {
        text_.clear();
        pos_ = 0;
    }

private:
    QString text_;
    qsizetype pos_ = 0;
};

} // namespace

bool LocalFileSystem::fileExists(const QString &path)
{
    return TextFile::isRegularFile(path);
}

std::unique_ptr<TextStream> LocalFileSystem::openTextFile(const QString &path)
{
    std::optional<DecodedText> decoded = TextFile::read(path);
    if (!decoded)
        return nullptr;
    return std::make_unique<DecodedTextStream>(std::move(decoded->text));
}

bool LocalFileSystem::entryExists(const QString &path)
{
    return NativePath::exists(path);
}

QStringList LocalFileSystem::folderNames(const QString &folder)
{
    return NativePath::folderNames(folder);
}

} // namespace glimmet
