#include "guide/GuideFormat.h"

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

bool matchesAt(QStringView line, qsizetype at, const PreparationPass &pass)
{
    const qsizetype n = pass.command.size();
    if (at + n > line.size())
        return false;
    const QStringView piece = line.mid(at, n);
    return pass.ignoreCase ? equalsIgnoringCase(piece, pass.command) : piece == pass.command;
}

} // namespace

char16_t foldUpper(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return QChar::toUpper(c);
}

bool equalsIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldUpper(a[i].unicode()) != foldUpper(b[i].unicode()))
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
// first pos - 1 characters.
//
// After a removal the character that moved into the matched position is
// copied unvisited. After a replacement the positions of its second and later
// characters are visited without effect: no replacement holds a character
// that begins its own command (blanks are not tabs, and "INK" holds no "S"),
// so the visit goes on at the character after the match.
QString runPreparationPass(const QString &line, const PreparationPass &pass)
{
    const qsizetype last = line.size() + 1; // E, fixed when the pass begins
    qsizetype src = 0;
    while (src < line.size() && !matchesAt(line, src, pass))
        ++src;
    if (src >= line.size())
        return line; // nothing to change: no copy

    QString out;
    out.reserve(line.size() + 16);
    out.append(QStringView(line).left(src));
    qsizetype pos = src + 1;
    const qsizetype n = pass.command.size();
    while (pos <= last && src < line.size()) {
        if (!matchesAt(line, src, pass)) {
            out.append(line[src++]);
            ++pos;
            continue;
        }
        out.append(pass.replacement);
        src += n;
        if (pass.replacement.isEmpty()) {
            if (src < line.size())
                out.append(line[src++]);
            ++pos;
        } else {
            pos += pass.replacement.size();
        }
    }
    out.append(QStringView(line).mid(src));
    return out;
}

QString prepareLine(const QString &line)
{
    QString current = line;
    for (const PreparationPass &pass : kPasses)
        current = runPreparationPass(current, pass);
    return current;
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

bool namesGuide(QStringView path)
{
    return path.size() >= 5 && equalsIgnoringCase(path.right(5), u"GUIDE");
}

} // namespace glimmet::guide
