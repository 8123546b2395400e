#include "app/TextBox.h"

#include "guide/LetterCase.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glimmet {

namespace {

int clampToInt(qint64 v, int lo, int hi)
{
    return int(std::clamp<qint64>(v, lo, hi));
}

} // namespace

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

// The room a new edit gap gets: typing then moves no text for this many
// code units.
constexpr qsizetype kGapRoom = 64 * 1024;

const QString &TextBox::text() const
{
    if (gapLength_ > 0) {
        moveGap(length(), 0);
        // Shrinking keeps the allocation, so the next gap costs no new one.
        text_.resize(length());
        gapStart_ = text_.size();
        gapLength_ = 0;
    }
    return text_;
}

void TextBox::moveGap(qsizetype at, qsizetype room) const
{
    if (gapLength_ < room) {
        const qsizetype grow = room - gapLength_ + kGapRoom;
        const qsizetype tail = text_.size() - gapStart_ - gapLength_;
        text_.resize(text_.size() + grow);
        char16_t *d = reinterpret_cast<char16_t *>(text_.data());
        std::memmove(d + text_.size() - tail, d + gapStart_ + gapLength_, size_t(tail) * sizeof(char16_t));
        gapLength_ += grow;
    }
    if (at == gapStart_)
        return;
    char16_t *d = reinterpret_cast<char16_t *>(text_.data());
    if (at < gapStart_)
        std::memmove(d + at + gapLength_, d + at, size_t(gapStart_ - at) * sizeof(char16_t));
    else
        std::memmove(d + gapStart_, d + gapStart_ + gapLength_, size_t(at - gapStart_) * sizeof(char16_t));
    gapStart_ = at;
}

QString TextBox::textMid(qsizetype pos, qsizetype n) const
{
    const qsizetype len = length();
    pos = std::clamp<qsizetype>(pos, 0, len);
    n = std::clamp<qsizetype>(n, 0, len - pos);
    if (pos + n <= gapStart_)
        return text_.mid(pos, n);
    if (pos >= gapStart_)
        return text_.mid(pos + gapLength_, n);
    QString s;
    s.reserve(n);
    s.append(QStringView(text_).mid(pos, gapStart_ - pos));
    s.append(QStringView(text_).mid(gapStart_ + gapLength_, pos + n - gapStart_));
    return s;
}

void TextBox::setText(const QString &t)
{
    text_ = t;
    gapStart_ = text_.size();
    gapLength_ = 0;
    ++generation_;
    selStart_ = 0;
    selLength_ = 0;
    userChange_ = false;
    notify(ChangedContent | ChangedValue);
}

void TextBox::appendText(const QString &more)
{
    grownFrom_ = length();
    // The units after the gap end the text: the physical end is its end.
    text_.append(more);
    notify(ChangedGrown);
}

void TextBox::noteUserEdit()
{
    userChange_ = true;
}

void TextBox::setTextFromUser(const QString &t, int selStart, int selLength)
{
    const QString &current = text();
    if (!t.isSharedWith(current) && t != current)
        noteUserEdit();
    text_ = t;
    gapStart_ = text_.size();
    gapLength_ = 0;
    selStart_ = clampToInt(selStart, 0, int(text_.size()));
    selLength_ = clampToInt(selLength, 0, int(text_.size()) - selStart_);
}

void TextBox::replaceFromUser(qsizetype pos, qsizetype removed, const QString &inserted)
{
    pos = std::clamp<qsizetype>(pos, 0, length());
    removed = std::clamp<qsizetype>(removed, 0, length() - pos);
    // The gap goes to the end of the removed units, which then join it.
    moveGap(pos + removed, inserted.size());
    gapStart_ -= removed;
    gapLength_ += removed;
    std::copy(inserted.cbegin(), inserted.cend(), text_.begin() + gapStart_);
    gapStart_ += inserted.size();
    gapLength_ -= inserted.size();
    selStart_ = clampToInt(gapStart_, 0, int(length()));
    selLength_ = 0;
    noteUserEdit();
}

void TextBox::prepareEditAt(qsizetype pos)
{
    moveGap(std::clamp<qsizetype>(pos, 0, length()), 1);
}

void TextBox::setSelectionFromUser(qsizetype selStart, qsizetype selLength)
{
    selStart_ = clampToInt(selStart, 0, int(length()));
    selLength_ = clampToInt(selLength, 0, int(length()) - selStart_);
}

void TextBox::typeText(const QString &typed)
{
    replaceFromUser(selStart_, selLength_, typed);
    notify(ChangedContent | ChangedValue);
}

void TextBox::setSelStart(qint64 s)
{
    selStart_ = clampToInt(s, 0, int(length()));
    // Moving the start collapses the selection, as a text box does.
    selLength_ = 0;
    notify(ChangedValue);
}

void TextBox::setSelLength(qint64 l)
{
    selLength_ = clampToInt(l, 0, int(length()) - selStart_);
    notify(ChangedValue);
}

QString TextBox::selText() const
{
    return textMid(selStart_, selLength_);
}

qint64 TextBox::find(const QString &what, qint64 start, int options)
{
    const qint64 p = findIgnoringCase(text(), what, start);
    if (p >= 0 && !(options & FindNoHighlight)) {
        selStart_ = int(p);
        selLength_ = int(what.size());
        notify(ChangedValue);
    }
    return p;
}

bool TextBox::loadFile(FileStore &store, const QString &path)
{
    std::optional<DecodedText> decoded = TextFile::read(store, path, &lastFailure_);
    if (!decoded) {
        lastLoadFailed_ = true;
        return false;
    }
    lastLoadFailed_ = false;
    format_ = decoded->format;
    setText(decoded->text);
    return true;
}

SaveResult TextBox::saveFile(FileStore &store, const QString &path)
{
    SaveResult result = TextFile::write(store, path, text(), format_);
    if (result.ok())
        userChange_ = false;
    return result;
}

bool TextBox::selPrint(Printer &printer) const
{
    return printer.printText(selText());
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
