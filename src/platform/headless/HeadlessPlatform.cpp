#include "platform/headless/HeadlessPlatform.h"

#include "platform/picture/PictureFile.h"

namespace glimmet {

bool RecordingPrinter::printText(const QString &text)
{
    out_.append(text);
    return true;
}

HeadlessPlatform::HeadlessPlatform(QString folder)
    : programFolder(std::move(folder)),
      platform_{*this, *this, files_, *this, *this, *this, *this, store_}
{
}

void HeadlessPlatform::show(const QString &text)
{
    messages.append(text);
}

MessageBoxes::Answer HeadlessPlatform::ask(const QString &question)
{
    messages.append(question);
    if (questionAnswers.empty())
        return Answer::No;
    const Answer answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

QString HeadlessPlatform::nextAnswer()
{
    if (dialogAnswers.empty())
        return QString();
    QString answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

QString HeadlessPlatform::showOpen(const QString &)
{
    return nextAnswer();
}

QString HeadlessPlatform::showSave(const QString &)
{
    return nextAnswer();
}

std::unique_ptr<Printer> HeadlessPlatform::showPrinter(int)
{
    return std::make_unique<RecordingPrinter>(printed);
}

std::shared_ptr<const Picture> HeadlessPlatform::load(const QString &path)
{
    if (picture::readPictureFile(path).image.isNull())
        return nullptr;
    return std::make_shared<Picture>(path);
}

void HeadlessPlatform::setText(const QString &text)
{
    clipboardText = text;
}

QString HeadlessPlatform::text() const
{
    return clipboardText;
}

QString HeadlessPlatform::folder() const
{
    return programFolder;
}

void HeadlessPlatform::end()
{
    ended = true;
}

void HeadlessPlatform::showFind() {}
void HeadlessPlatform::closeFind() {}
void HeadlessPlatform::showAbout() {}
void HeadlessPlatform::showHelp() {}

} // namespace glimmet
