/*
 * Turns a styled page into plain text that a test can compare as one string. dumpStyledPage walks
 * the page in a fixed order (wrap mode, paragraphs with their runs, links, navigation targets) and
 * joins the lines its helpers build. The helpers share no state: each takes one value and returns
 * its text, adding attributes in a set order. That order and the spelling of each word are part of
 * the expected texts, so changing either means changing the golden cases too.
 */
#include "StyledDump.h"

#include <QStringList>

namespace glimmet::test {

namespace {

using namespace guide;

// Keeps a text on one line of the dump: a tab, a line end, a backslash or a quote becomes two
// characters, so a text with a line end in it cannot be taken for two lines.
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\\' || c == u'"')
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Only Number puts its number into the text, as in "pen 3". With no default in the switch, a
// compiler can warn when a new name is not handled here; such a name would give an empty text.
QString penName(const StyledPen &p)
{
    switch (p.name) {
    case StyledPen::Name::Text: return QStringLiteral("text");
    case StyledPen::Name::Shine: return QStringLiteral("shine");
    case StyledPen::Name::Shadow: return QStringLiteral("shadow");
    case StyledPen::Name::Fill: return QStringLiteral("fill");
    case StyledPen::Name::FillText: return QStringLiteral("filltext");
    case StyledPen::Name::Background: return QStringLiteral("background");
    case StyledPen::Name::Highlight: return QStringLiteral("highlight");
    case StyledPen::Name::Number: return QStringLiteral("pen %1").arg(p.number);
    }
    return QString();
}

QString kindName(StyledLinkKind k)
{
    switch (k) {
    case StyledLinkKind::Link: return QStringLiteral("link");
    case StyledLinkKind::System: return QStringLiteral("system");
    case StyledLinkKind::Rx: return QStringLiteral("rx");
    case StyledLinkKind::Rxs: return QStringLiteral("rxs");
    case StyledLinkKind::Beep: return QStringLiteral("beep");
    case StyledLinkKind::Close: return QStringLiteral("close");
    case StyledLinkKind::Quit: return QStringLiteral("quit");
    case StyledLinkKind::Unknown: return QStringLiteral("unknown");
    }
    return QString();
}

// wholeFile is tested first, so the node of a whole-file target does not show in the text.
QString targetText(const std::optional<StyledTarget> &t)
{
    if (!t)
        return QStringLiteral("-");
    return t->wholeFile ? t->file + QStringLiteral(" (whole)") : t->file + QLatin1Char('#') + t->node;
}

QString paragraphLine(const StyledParagraph &p)
{
    QString out = QStringLiteral("P");
    if (p.align == StyledAlign::Center)
        out += QStringLiteral(" center");
    if (p.align == StyledAlign::Right)
        out += QStringLiteral(" right");
    if (p.indent != 0)
        out += QStringLiteral(" indent=%1").arg(p.indent);
    // Only 0 is left out, so a negative first indent is printed too, as in "first=-1".
    if (p.firstIndent != 0)
        out += QStringLiteral(" first=%1").arg(p.firstIndent);
    if (p.wrap)
        out += QStringLiteral(" wrap");
    if (!p.tabs.empty()) {
        QStringList tabs;
        for (const QString &t : p.tabs)
            tabs << t;
        out += QStringLiteral(" tabs=") + tabs.join(QLatin1Char(','));
    }
    if (p.sourceLine != 0)
        out += QStringLiteral(" line=%1").arg(p.sourceLine);
    return out;
}

QString runLine(const StyledRun &r)
{
    QString out = QStringLiteral("  ") + quoted(r.text);
    if (r.bold)
        out += QStringLiteral(" b");
    if (r.italic)
        out += QStringLiteral(" i");
    if (r.underline)
        out += QStringLiteral(" u");
    if (r.fg != StyledPen{StyledPen::Name::Text, 0})
        out += QStringLiteral(" fg=") + penName(r.fg);
    if (r.bg != StyledPen{StyledPen::Name::Background, 0})
        out += QStringLiteral(" bg=") + penName(r.bg);
    // Links count from 0, so link=0 is printed; a negative number means the run belongs to no
    // link.
    if (r.link >= 0)
        out += QStringLiteral(" link=%1").arg(r.link);
    return out;
}

QString linkLine(const StyledLink &l)
{
    QString out = QStringLiteral("L ") + kindName(l.kind) + QLatin1Char(' ') + quoted(l.target);
    if (l.line != 0)
        out += QStringLiteral(" line=%1").arg(l.line);
    // A resolved target wins over a failure text, and a link with neither ends after its source
    // line.
    if (l.to)
        out += QStringLiteral(" -> ") + targetText(l.to);
    else if (!l.failure.isEmpty())
        out += QStringLiteral(" ! ") + l.failure;
    return out;
}

} // namespace

QString dumpStyledPage(const StyledPage &page, bool withNav)
{
    QStringList lines;
    if (page.wrap == StyledWrap::Word)
        lines << QStringLiteral("wrap word");
    if (page.wrap == StyledWrap::Smart)
        lines << QStringLiteral("wrap smart");
    for (const StyledParagraph &p : page.paragraphs) {
        lines << paragraphLine(p);
        for (const StyledRun &r : p.runs)
            lines << runLine(r);
    }
    for (const StyledLink &l : page.links)
        lines << linkLine(l);
    if (withNav) {
        // The table holds pointers into the page, so no target is copied, and its order is the
        // order of the N lines.
        const std::pair<const char *, const std::optional<StyledTarget> *> nav[] = {
            {"main", &page.nav.main}, {"contents", &page.nav.contents}, {"index", &page.nav.index},
            {"help", &page.nav.help}, {"prev", &page.nav.prev},         {"next", &page.nav.next}};
        for (const auto &[name, target] : nav) {
            if (*target)
                lines << QStringLiteral("N ") + QLatin1String(name) + QStringLiteral(" -> ") + targetText(*target);
        }
    }
    // No line end follows the last line, which is the form readCases gives the expected text; a
    // page with nothing to print gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

} // namespace glimmet::test
