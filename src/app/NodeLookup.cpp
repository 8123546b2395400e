#include "app/NodeLookup.h"

#include "app/MainWindowModel.h"
#include "app/PageDisplay.h"
#include "guide/CrossFilePath.h"
#include "guide/GuideFormat.h"
#include "guide/PageRenderer.h"
#include "page/History.h"
#include "platform/TextFile.h"

#include <limits>

namespace glimmet {

namespace {

// The file-system object's calls, on the platform's file store: a guide is
// read and decoded as a document is. Without the object (never created) no
// file exists and none opens.
bool fileExists(MainWindowModel &w, const QString &path)
{
    return w.state.fso && w.platform.store.entryType(path) == FileStore::EntryType::File;
}

std::unique_ptr<TextStream> openTextFile(MainWindowModel &w, const QString &path)
{
    return w.state.fso ? TextFile::openStream(w.platform.store, path) : nullptr;
}

void giveUp(MainWindowModel &w)
{
    w.platform.messages.show(QStringLiteral("Unable to find main node in Guidefile!"));
    w.NewTextFile();
    w.state.docfile.clear();
    w.state.guidefile.clear();
    w.state.guidedir.clear();
    // Only releases the file: nothing reads this stream again.
    if (w.state.guidestream)
        w.state.guidestream->close();
}

// A docfile that names no file becomes the file its name finds by the
// cross-file rules (CrossFilePath), when there is one.
void findOtherFile(MainWindowModel &w, const QString &name)
{
    if (!w.state.fso || fileExists(w, w.state.docfile))
        return;
    if (std::optional<QString> found = guide::findNamedFile(w.platform.store, w.state.guidedir, name))
        w.state.docfile = *found;
}

// Another file, shown whole: its non-empty lines, one page line each.
void showOtherFile(MainWindowModel &w)
{
    if (!fileExists(w, w.state.docfile)) {
        w.platform.messages.show(QStringLiteral("File does not exist: ") + w.state.docfile);
        setGuidePageTitle(w);
        return;
    }
    w.state.guidestream = openTextFile(w, w.state.docfile);
    w.ClearContents();
    QString text;
    QString line;
    TextStream *stream = w.state.guidestream.get();
    while (stream && stream->readLine(line)) {
        if (line.isEmpty())
            continue;
        text.append(line);
        text.append(QLatin1Char('\n'));
        if (w.state.linecount < std::numeric_limits<qint16>::max())
            ++w.state.linecount;
    }
    w.Label1.setCaption(w.Label1.caption() + text);
    closePage(w);
}

// Reads lines until one begins with the reference or its quoted form; gives
// up when the guard's count passes 32760, or when a read has failed and the
// line it left does not match (no later attempt can change it).
void searchNode(MainWindowModel &w, const QString &reference)
{
    w.state.guidestream = openTextFile(w, w.state.guidefile);
    TextStream *stream = w.state.guidestream.get();
    const QString quoted = guide::quotedForm(reference);
    QString line;
    qint16 attempts = 0;
    guide::HeaderMatch match = guide::HeaderMatch::None;
    for (;;) {
        const bool read = stream && stream->readLine(line);
        if (w.state.nodeguard && ++attempts > guide::kSearchAttempts)
            return giveUp(w);
        match = guide::matchHeader(line, reference, quoted);
        if (match != guide::HeaderMatch::None)
            break;
        if (!read)
            return giveUp(w);
    }
    const qsizetype matched = match == guide::HeaderMatch::Plain ? reference.size() : quoted.size();
    if (std::optional<QString> title = guide::headerTitle(line, matched))
        w.state.nodename = *title;
    w.ClearContents();
    applyRenderedPage(w, guide::renderNode(stream, pageOrigin(w.Frame2.height())));
    closePage(w);
}

} // namespace

void readSelLink(MainWindowModel &w)
{
    const QString reference = w.List1.current();
    const guide::CrossFileName cross = guide::crossFileName(reference);
    if (cross.named) {
        w.state.docfile = w.state.guidedir + cross.name;
        w.state.nodename = cross.name;
        findOtherFile(w, cross.name);
    }
    if (cross.crossFile)
        showOtherFile(w);
    else
        searchNode(w, reference);
}

} // namespace glimmet
