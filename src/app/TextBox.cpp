#include "app/TextBox.h"

#include "guide/LetterCase.h"
#include "platform/Platform.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace glimmet {

// Knuth-Morris-Pratt over the upper-case forms: linear in the text and the
// sought text together, however the two repeat themselves (a link test on a
// crafted guide must not take seconds).
qint64 findIgnoringCase(QStringView text, QStringView what, qint64 start)
{
    if (start < 0)
        start = 0;
    const qint64 n = text.size();
    const qint64 m = what.size();
    if (start > n)
        return -1;
    if (m == 0)
        return start < n ? start : -1;
    if (m > n - start)
        return -1;

    std::vector<char16_t> needle(static_cast<size_t>(m));
    for (qint64 j = 0; j < m; ++j)
        needle[size_t(j)] = foldUpper(what[j].unicode());
    // border[j]: length of the longest proper border of needle[0..j].
    std::vector<qint64> border(static_cast<size_t>(m), 0);
    for (qint64 j = 1, k = 0; j < m; ++j) {
        while (k > 0 && needle[size_t(j)] != needle[size_t(k)])
            k = border[size_t(k - 1)];
        if (needle[size_t(j)] == needle[size_t(k)])
            ++k;
        border[size_t(j)] = k;
    }

    const char16_t *h = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t first = needle[0];
    // An ASCII character other than a letter ("@" of every node reference)
    // is the upper-case form of itself alone, so a match can only begin
    // where that code unit stands: the scan jumps from one to the next.
    const bool firstStandsForItself = first < 0x80 && !(first >= 'A' && first <= 'Z');
    qint64 matched = 0;
    for (qint64 i = start; i < n; ++i) {
        if (matched == 0 && firstStandsForItself) {
            i = text.indexOf(QChar(first), i);
            if (i < 0)
                return -1;
        }
        const char16_t c = foldUpper(h[i]);
        if (matched == 0) {
            if (c != first)
                continue;
        } else {
            while (matched > 0 && c != needle[size_t(matched)])
                matched = border[size_t(matched - 1)];
            if (c != needle[size_t(matched)])
                continue;
        }
        if (++matched == m)
            return i - m + 1;
    }
    return -1;
}

const QString &TextBox::text() const
{
    if (!textMade_) {
        text_ = doc_.toString();
        textMade_ = true;
    }
    return text_;
}

void TextBox::noteTextChanged() const
{
    text_ = QString();
    textMade_ = false;
}

void TextBox::clampSelection()
{
    selStart_ = std::clamp<qint64>(selStart_, 0, length());
    selLength_ = std::clamp<qint64>(selLength_, 0, length() - selStart_);
}

void TextBox::noteNewText()
{
    ++generation_;
    grownFrom_ = 0;
    selStart_ = 0;
    selLength_ = 0;
    userChange_ = false;
    notify(ChangedContent | ChangedValue);
}

void TextBox::setText(const QString &t)
{
    doc_ = TextDocument(t, doc_.format());
    sourcePath_.clear();
    // The string is the text: text() hands it out without a copy.
    text_ = t;
    textMade_ = true;
    noteNewText();
}

void TextBox::appendText(const QString &more)
{
    const qint64 old = length();
    doc_.replace(old, 0, more);
    noteTextChanged();
    grownFrom_ = old;
    notify(ChangedGrown);
}

void TextBox::noteUserEdit()
{
    noteTextChanged();
    userChange_ = true;
}

void TextBox::setTextFromUser(const QString &t, qint64 selStart, qint64 selLength)
{
    if (!t.isSharedWith(text()) && t != text()) {
        doc_.replace(0, length(), t);
        noteUserEdit();
        text_ = t;
        textMade_ = true;
    }
    setSelectionFromUser(selStart, selLength);
}

void TextBox::replaceFromUser(qint64 pos, qint64 removed, const QString &inserted)
{
    pos = std::clamp<qint64>(pos, 0, length());
    removed = std::clamp<qint64>(removed, 0, length() - pos);
    doc_.replace(pos, removed, inserted);
    selStart_ = pos + inserted.size();
    selLength_ = 0;
    noteUserEdit();
}

void TextBox::replaceFromUser(qint64 pos, qint64 removed, const TextSpans &inserted)
{
    pos = std::clamp<qint64>(pos, 0, length());
    removed = std::clamp<qint64>(removed, 0, length() - pos);
    const qint64 before = length() - removed;
    doc_.replace(pos, removed, inserted);
    selStart_ = pos + (length() - before);
    selLength_ = 0;
    noteUserEdit();
}

void TextBox::setSelectionFromUser(qint64 selStart, qint64 selLength)
{
    selStart_ = selStart;
    selLength_ = selLength;
    clampSelection();
}

void TextBox::typeText(const QString &typed)
{
    replaceFromUser(selStart_, selLength_, typed);
    notify(ChangedContent | ChangedValue);
}

void TextBox::setSelStart(qint64 s)
{
    selStart_ = std::clamp<qint64>(s, 0, length());
    // Moving the start collapses the selection, as a text box does.
    selLength_ = 0;
    notify(ChangedValue);
}

void TextBox::setSelLength(qint64 l)
{
    selLength_ = std::clamp<qint64>(l, 0, length() - selStart_);
    notify(ChangedValue);
}

QString TextBox::selText() const
{
    return textMid(selStart_, selLength_);
}

qint64 TextBox::find(const QString &what, qint64 start, int options)
{
    findCancelled_ = true;
    if (!ensureIndexed())
        return -1;
    std::function<bool(qint64)> keepGoing;
    bool stopped = false;
    if (onProgress) {
        const double total = double(std::max<qint64>(length(), 1));
        keepGoing = [this, total, &stopped](qint64 reached) {
            stopped = !reportProgress(double(reached) / total);
            return !stopped;
        };
    }
    const qint64 p = doc_.find(what, start, keepGoing);
    findCancelled_ = stopped;
    if (p >= 0 && !(options & FindNoHighlight)) {
        selStart_ = p;
        selLength_ = what.size();
        notify(ChangedValue);
    }
    return p;
}

void TextBox::noteIndexStep(const TextDocument::Step &step)
{
    switch (step.kind) {
    case TextDocument::Step::Kind::None:
        return;
    case TextDocument::Step::Kind::Grown:
        noteTextChanged();
        grownFrom_ = step.oldLength;
        notify(ChangedGrown);
        return;
    case TextDocument::Step::Kind::Redecoded:
        noteTextChanged();
        ++generation_;
        grownFrom_ = 0;
        clampSelection();
        notify(ChangedContent | ChangedValue);
        return;
    }
}

void TextBox::applyIndexScan(std::unique_ptr<TextDocument::ScanPart> part)
{
    noteIndexStep(doc_.applyScan(std::move(part)));
}

bool TextBox::reportProgress(double fraction)
{
    if (!onProgress)
        return true;
    const bool outer = !reportingProgress_;
    reportingProgress_ = true;
    const bool goOn = onProgress(fraction);
    if (outer)
        reportingProgress_ = false;
    return goOn;
}

bool TextBox::ensureIndexed()
{
    while (!doc_.indexComplete()) {
        noteIndexStep(doc_.indexMore(kIndexStepBytes));
        if (doc_.indexComplete())
            break;
        const double done = double(doc_.indexedBytes()) / double(std::max<qint64>(doc_.totalBytes(), 1));
        if (!reportProgress(done))
            return false;
    }
    return true;
}

bool TextBox::loadFile(FileStore &store, const QString &path, qint64 maxBytes)
{
    const auto fail = [this](TextFile::ReadFailure why) {
        lastLoadFailed_ = true;
        lastFailure_ = why;
        return false;
    };
    // A bounded load asks the size first, so that a file far too large is
    // not read at all by a store that reads files whole.
    if (maxBytes < kAnySize) {
        const std::optional<FileStamp> stamp = store.stamp(path);
        if (stamp && stamp->size > maxBytes)
            return fail(TextFile::ReadFailure::TooLarge);
    }
    std::shared_ptr<const FileBytes> bytes = store.openBytes(path);
    if (!bytes)
        return fail(TextFile::ReadFailure::Unreadable);
    if (bytes->size() > maxBytes)
        return fail(TextFile::ReadFailure::TooLarge);
    lastLoadFailed_ = false;
    const qint64 first = indexInBackground_ ? kFirstIndexBytes : bytes->size();
    doc_ = TextDocument(std::move(bytes), first);
    sourcePath_ = path;
    noteTextChanged();
    noteNewText();
    return true;
}

SaveResult TextBox::saveFile(FileStore &store, const QString &path)
{
    if (!ensureIndexed())
        return SaveResult{TextFile::kWriteCancelled};
    const std::shared_ptr<const FileBytes> before = doc_.source();
    SaveResult result;
    {
        const std::shared_ptr<const TextSpans> text = doc_.snapshot(0, length());
        result = TextFile::write(store, path, *text, format(), [this](double f) { return reportProgress(f); });
    }
    if (!result.ok())
        return result;
    userChange_ = false;
    restOnSavedFile(store, path);
    // Written over the very bytes the text was read from (a file written in
    // place): what a view kept of them (its undo steps) reads otherwise
    // now, so the text is new to its views, as after a new decoding.
    if (before && !before->unchanged()) {
        ++generation_;
        clampSelection();
        notify(ChangedContent | ChangedValue);
    }
    return result;
}

namespace {

// Whether the two documents hold the same text, read a window at a time.
bool sameText(const TextDocument &a, const TextDocument &b)
{
    constexpr qint64 kWindow = 64 * 1024;
    if (a.length() != b.length())
        return false;
    for (qint64 pos = 0; pos < a.length(); pos += kWindow) {
        if (a.mid(pos, kWindow) != b.mid(pos, kWindow))
            return false;
    }
    return true;
}

} // namespace

void TextBox::restOnSavedFile(FileStore &store, const QString &path)
{
    // The old file's bytes must not be read past this save: the save may
    // have replaced them, and holding them keeps the old file's space.
    std::shared_ptr<const FileBytes> bytes = store.openBytes(path);
    if (bytes) {
        TextDocument saved(std::move(bytes), 0);
        // Shown as progress, but not to be cancelled: the file is saved.
        while (!saved.indexComplete()) {
            saved.indexMore(kIndexStepBytes);
            reportProgress(double(saved.indexedBytes()) / double(std::max<qint64>(saved.totalBytes(), 1)));
        }
        // Most texts read back as they were written; a few do not (a CR
        // typed into the text reads back as a line end), so it is compared.
        if (sameText(saved, doc_)) {
            // The form stays the remembered one (a text without line ends
            // keeps its file's style for the next save).
            saved.setFormat(doc_.format());
            doc_ = std::move(saved);
            sourcePath_ = path;
            return;
        }
    }
    // The file reads back as another text (a character that its form
    // turns into another), or not at all: the text is kept whole in memory.
    doc_ = TextDocument(doc_.toString(), doc_.format());
    sourcePath_.clear();
}

void TextBox::detachSource()
{
    doc_.detachSource();
    noteTextChanged();
    ++generation_;
    grownFrom_ = 0;
    clampSelection();
    notify(ChangedContent | ChangedValue);
}

bool TextBox::selPrint(Printer &printer) const
{
    return printer.printSpans(*snapshot(selStart_, selLength_));
}

void TextBox::setFontName(const QString &n)
{
    font_.name = n;
    notify(ChangedContent);
}

void TextBox::setFontSize(int s)
{
    font_.size = s;
    notify(ChangedContent);
}

void TextBox::setFontCharset(int c)
{
    font_.charset = c;
    notify(ChangedContent);
}

void TextBox::setFontBold(bool b)
{
    font_.bold = b;
    notify(ChangedContent);
}

void TextBox::setRightMargin(float m)
{
    rightMargin_ = m;
    notify(ChangedContent);
}

} // namespace glimmet
