#include "guide/GuideFormat.h"

#include <algorithm>
#include <array>

namespace glimmet::guide {

namespace {

const std::array<PreparationPass, kPreparationPasses> kPasses = {{
    {u"@{B}", u"", true},
    {u"@{UB}", u"", true},
    {u"@{I}", u"", true},
    {u"@{UI}", u"", true},
    {u"@{FG SHINE}", u"", true},
    {u"@{FG TEXT}", u"", true},
    {u"SYSTEM", u"LINK", true},
    {u"\t", u"       ", false},
}};

// Whether the pass's command stands at index `at` of `line`, whose first
// character has been found there. The commands are upper-case already. The
// last character is tested first: the "@{" commands share their first two,
// and most "@{" of a guide begin another command.
bool matchesAt(QStringView line, qsizetype at, const PreparationPass &pass)
{
    const qsizetype n = pass.command.size();
    if (at + n > line.size())
        return false;
    const char16_t *text = line.utf16() + at;
    const char16_t *command = pass.command.utf16();
    if (!pass.ignoreCase)
        return std::equal(command, command + n, text);
    if (foldUpper(text[n - 1]) != command[n - 1])
        return false;
    for (qsizetype j = 1; j < n - 1; ++j) {
        if (foldUpper(text[j]) != command[j])
            return false;
    }
    return true;
}

// The index of the first match at or after index `from`, or -1. Every
// command begins with an ASCII character, and a match can only begin at a
// code unit with that upper case (at most three kinds, codeUnitsWithUpper):
// each kind is looked for with a fast scan, and the nearest is tried.
qsizetype nextMatch(QStringView line, qsizetype from, const PreparationPass &pass)
{
    const char16_t first = pass.command[0].unicode();
    char16_t units[3] = {first, 0, 0};
    const int kinds = pass.ignoreCase ? codeUnitsWithUpper(first, units) : 1;
    if (kinds == 1) { // "@" and the tab: one scan, no nearest to choose
        for (qsizetype i = line.indexOf(QChar(first), from); i >= 0; i = line.indexOf(QChar(first), i + 1)) {
            if (matchesAt(line, i, pass))
                return i;
        }
        return -1;
    }
    qsizetype next[3];
    for (int k = 0; k < kinds; ++k)
        next[k] = line.indexOf(QChar(units[k]), from);
    for (;;) {
        int nearest = -1;
        for (int k = 0; k < kinds; ++k) {
            if (next[k] >= 0 && (nearest < 0 || next[k] < next[nearest]))
                nearest = k;
        }
        if (nearest < 0)
            return -1;
        const qsizetype i = next[nearest];
        if (matchesAt(line, i, pass))
            return i;
        next[nearest] = line.indexOf(QChar(units[nearest]), i + 1);
    }
}

} // namespace

bool equalsIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        if (x[i] != y[i] && foldUpper(x[i]) != foldUpper(y[i]))
            return false;
    }
    return true;
}

bool startsWithIgnoringCase(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringCase(text.left(prefix.size()), prefix);
}

const PreparationPass &preparationPass(int index)
{
    return kPasses[size_t(index)];
}

// The pass is run as a single copy from `line` to `out`. `pos` is the 1-based
// position being visited in the changed line and `src` the index in `line`
// of the character that stands there; `out` always holds the changed line's
// first pos - 1 characters. Between matches both move together.
//
// After a removal the character that moved into the matched position is
// copied unvisited. After a replacement the positions of its second and later
// characters are visited without effect: no replacement holds a character
// that begins its own command (blanks are not tabs, and "INK" holds no "S"),
// so the visit goes on at the character after the match.
bool runPreparationPassInto(QStringView line, const PreparationPass &pass, QString &out)
{
    const qsizetype last = line.size() + 1; // E, fixed when the pass begins
    qsizetype match = nextMatch(line, 0, pass);
    if (match < 0)
        return false; // nothing to change: no copy

    out.resize(0); // keeps the room of an earlier line
    out.reserve(line.size() + 16);
    const qsizetype n = pass.command.size();
    qsizetype src = 0;
    qsizetype pos = 1;
    while (match >= 0) {
        pos += match - src;
        if (pos > last)
            break;
        out.append(line.mid(src, match - src));
        out.append(pass.replacement);
        src = match + n;
        if (pass.replacement.isEmpty()) {
            if (src < line.size())
                out.append(line[src++]);
            ++pos;
        } else {
            pos += pass.replacement.size();
        }
        if (pos > last)
            break;
        match = nextMatch(line, src, pass);
    }
    out.append(line.mid(src));
    return true;
}

QString runPreparationPass(const QString &line, const PreparationPass &pass)
{
    QString out;
    return runPreparationPassInto(line, pass, out) ? out : line;
}

QString prepareLine(const QString &line)
{
    LinePreparation preparation;
    return preparation.prepare(line);
}

// Each pass that changes the line writes into the working line that does not
// hold it, so the two take turns.
const QString &LinePreparation::prepare(const QString &line)
{
    const QString *current = &line;
    for (const PreparationPass &pass : kPasses) {
        QString &spare = current == &first_ ? second_ : first_;
        if (runPreparationPassInto(*current, pass, spare))
            current = &spare;
    }
    return *current;
}

bool isBareEndLine(QStringView line)
{
    return equalsIgnoringCase(line, u"@ENDNODE");
}

bool beginsEndLine(QStringView line)
{
    return startsWithIgnoringCase(line, u"@ENDNODE");
}

QString quotedForm(const QString &reference)
{
    return reference.left(6) + QLatin1Char('"') + reference.mid(6) + QLatin1Char('"');
}

HeaderMatch matchHeader(QStringView line, QStringView reference, QStringView quoted)
{
    if (startsWithIgnoringCase(line, reference))
        return HeaderMatch::Plain;
    if (startsWithIgnoringCase(line, quoted))
        return HeaderMatch::Quoted;
    return HeaderMatch::None;
}

std::optional<QString> headerTitle(QStringView line, qsizetype matchedLength)
{
    const qsizetype length = line.size() - matchedLength - 3;
    if (length < 0)
        return std::nullopt;
    return line.mid(matchedLength + 2, length).toString();
}

CrossFileName crossFileName(const QString &reference)
{
    CrossFileName out;
    const qsizetype slash = reference.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return out;
    out.crossFile = true;
    // The name begins after a double quote in the seventh place, or at the
    // seventh character when no quote stands there.
    const qsizetype start = reference.size() > 6 && reference[6] == QLatin1Char('"') ? 8 : 7;
    const qsizetype count = (slash + 1) - start;
    if (count < 0)
        return out;
    out.named = true;
    out.name = reference.mid(start - 1, count);
    return out;
}

bool namesGuide(QStringView path)
{
    return path.size() >= 5 && equalsIgnoringCase(path.right(5), u"GUIDE");
}

} // namespace glimmet::guide
