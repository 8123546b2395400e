/*
 * Answers the viewer's dialog, clipboard and printer requests from public members that a driver
 * fills beforehand and reads afterwards. Requests arrive through the interfaces bundled in
 * platform_, leave their trace in lists or fields, and take answers from the front of two queues.
 * Nothing waits for input, so answers must be queued in the order the questions will come.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace glimmet {

bool RecordingPrinter::printText(const QString &text)
{
    out_.append(text);
    return true;
}

namespace {

// The running program's folder, when Qt knows it.
QString runningProgramFolder()
{
    // applicationDirPath needs an application object; without one the folder is empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

// platform_ gets this object once for each of the six interfaces, plus store_, which is declared
// before it and so is already constructed.
HeadlessPlatform::HeadlessPlatform(QString folder)
    : programFolder(std::move(folder)),
      userGuidePath(ProgramFolder::userGuide(runningProgramFolder())),
      platform_{*this, *this, *this, *this, *this, *this, store_}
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

// An empty queue and a queued empty string look the same to the caller: both cancel.
QString HeadlessPlatform::nextAnswer()
{
    if (dialogAnswers.empty())
        return QString();
    QString answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

QString HeadlessPlatform::showOpen(const QString &, const QString &start)
{
    dialogStarts.append(start);
    return nextAnswer();
}

QString HeadlessPlatform::showSave(const QString &, const QString &start)
{
    dialogStarts.append(start);
    return nextAnswer();
}

std::unique_ptr<Printer> HeadlessPlatform::showPrinter(int)
{
    return std::make_unique<RecordingPrinter>(printed);
}

std::shared_ptr<const Picture> HeadlessPlatform::load(const QString &path)
{
    const std::unique_ptr<PictureFile> file = PictureFile::open(path);
    // The decoded result only tests the file; the Picture is made from the path.
    if (!file || file->read().isNull())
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

QString HeadlessPlatform::userGuide() const
{
    return userGuidePath;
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
