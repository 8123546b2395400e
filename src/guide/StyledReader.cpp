/*
 * Turns one guide node, or a plain text, into a StyledPage. For a node, readNode() fills in the
 * wrap mode before the scan, because the Scanner consults it on the way. readLines() then splits
 * the text, textLine() opens and ends paragraphs, and readText() cuts out the in-line commands for
 * the link, macro and built-in handlers. Shown text from all of them meets in showWith(), which
 * adds runs to the one paragraph being built. Attributes and layout carry over from line to line
 * and through embedded files and macros. finish() has to follow the last line, since a
 * smart-wrapped paragraph may still be open.
 */
#include "guide/StyledReader.h"

#include "guide/GuideArguments.h"
#include "guide/GuideFormat.h"
#include "guide/GuideLibrary.h"
#include "guide/StyledTargets.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>

namespace glimmet::guide {

namespace {

// The attributes new shown text takes.
struct Attributes {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    StyledPen fg{StyledPen::Name::Text, 0};
    StyledPen bg{StyledPen::Name::Background, 0};
    int link = -1;
};

// Has to compare each field of Attributes: one left out would let text merge into a neighbouring
// run that looks different.
bool sameAttributes(const StyledRun &r, const Attributes &a)
{
    return r.bold == a.bold && r.italic == a.italic && r.underline == a.underline && r.fg == a.fg && r.bg == a.bg
        && r.link == a.link;
}

// What a new paragraph starts with.
struct Layout {
    StyledAlign align = StyledAlign::Left;
    int indent = 0;
    int firstIndent = 0;
    std::vector<QString> tabs;
};

// A lone "@" counts as a command line too. "@{" at the start of a line is an in-line command, so
// such a line is text.
bool isCommandLine(QStringView line)
{
    return !line.isEmpty() && line[0] == u'@' && (line.size() < 2 || line[1] != u'{');
}

// Keeps the slash: "a/b.guide" gives "a/", and a path without a slash gives an empty folder.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The value of the first entry of `table` whose name equals `word`,
// letter case ignored.
template <typename T, std::size_t N>
std::optional<T> lookUp(const std::pair<QStringView, T> (&table)[N], QStringView word)
{
    for (const auto &[name, value] : table) {
        if (equalsIgnoringCase(word, name))
            return value;
    }
    return std::nullopt;
}

std::optional<StyledPen> namedPen(QStringView name)
{
    using N = StyledPen::Name;
    // BACK and BACKGROUND are two names of one pen, so runs set with either compare equal.
    static const std::pair<QStringView, StyledPen> kPens[] = {
        {u"TEXT", {N::Text, 0}},         {u"SHINE", {N::Shine, 0}},           {u"SHADOW", {N::Shadow, 0}},
        {u"FILL", {N::Fill, 0}},         {u"FILLTEXT", {N::FillText, 0}},     {u"BACKGROUND", {N::Background, 0}},
        {u"BACK", {N::Background, 0}},   {u"HIGHLIGHT", {N::Highlight, 0}}};
    return lookUp(kPens, name);
}

// "apen N": digits only, counted modulo 8.
std::optional<StyledPen> numberedPen(QStringView digits)
{
    if (!isDigits(digits))
        return std::nullopt;
    // Reducing at every digit keeps n below 8, so a number of any length cannot overflow. "13"
    // goes 1, then 13 % 8 = 5.
    int n = 0;
    for (QChar c : digits)
        n = (n * 10 + (c.unicode() - u'0')) % 8;
    return StyledPen{StyledPen::Name::Number, n};
}

StyledLinkKind linkKind(QStringView word)
{
    // LINK and ALINK become the same kind. A word outside this table gives Unknown, and the link
    // still keeps its label.
    static const std::pair<QStringView, StyledLinkKind> kKinds[] = {
        {u"LINK", StyledLinkKind::Link},   {u"ALINK", StyledLinkKind::Link}, {u"SYSTEM", StyledLinkKind::System},
        {u"RX", StyledLinkKind::Rx},       {u"RXS", StyledLinkKind::Rxs},    {u"BEEP", StyledLinkKind::Beep},
        {u"CLOSE", StyledLinkKind::Close}, {u"QUIT", StyledLinkKind::Quit}};
    return lookUp(kKinds, word).value_or(StyledLinkKind::Unknown);
}

// The scanner: one pass over a node's lines (and the lines of the files it
// embeds, and the texts its macros expand to), opening and closing
// paragraphs and style spans as the commands come.
class Scanner {
public:
    // Library, guide and page are held by reference and must outlive the scanner. hasMacros_ is
    // computed from commands_, so commands_ has to stay declared before it.
    Scanner(GuideLibrary &library, const GuideDatabase &guide, int node, StyledPage &page, bool resolve,
            const StyledLimits &limits)
        : library_(library), guide_(guide), commands_(guide.node(node).commands), page_(page), resolve_(resolve),
          limits_(limits), hasMacros_(!commands_.macros.isEmpty() || !guide.global().macros.isEmpty())
    {
    }

    void readLines(QStringView text, const QString &folder, int embedDepth);
    void finish() { closeParagraph(); }

private:
    void textLine(QStringView line);
    void readText(QStringView text, int depth);
    void inlineCommand(QStringView body, int depth);
    void readLink(QStringView afterQuote);
    bool expandMacro(const QString &name, QStringView rest, int depth);
    void builtin(QStringView word, QStringView rest);
    void embed(QStringView rest, const QString &folder, int depth);

    void show(QStringView text);
    void showWith(QStringView text, const Attributes &a);
    void openParagraph(bool byPar);
    void closeParagraph();
    // Code mode overrides the page's wrap mode, so both tests can change in the middle of a line.
    bool wrapsNow() const { return !code_ && page_.wrap != StyledWrap::None; }
    bool smartNow() const { return !code_ && page_.wrap == StyledWrap::Smart; }
    void setAlign(StyledAlign a);
    void setTabs(std::vector<QString> tabs);

    GuideLibrary &library_;
    const GuideDatabase &guide_;
    const GuideCommands &commands_;
    StyledPage &page_;
    // When false, links keep their label, kind and written target, but `to` and `failure` stay
    // empty and no target is looked up.
    const bool resolve_;
    const StyledLimits limits_;
    const bool hasMacros_;

    Attributes attrs_;
    Layout layout_;
    bool code_ = false;
    // The paragraph being built; its content counts only while open_ is true.
    StyledParagraph para_;
    bool open_ = false;
    // Tells two kinds of empty paragraph apart at closing: one opened by `par` is dropped, one
    // opened for a text line is kept.
    bool openedByPar_ = false;
    // Wrapping is fixed by the first text shown in a paragraph, not at its opening, so a `code`
    // earlier on the same line still counts.
    bool wrapDecided_ = false;
    // In smart wrap, a line end waits here as a possible blank. It is shown only if more text
    // follows in the same paragraph.
    bool pendingBlank_ = false;
    Attributes blankAttrs_;
    // Counts the node's own text lines from 0. Command lines and the lines of embedded files do
    // not advance it.
    int textLine_ = 0;
    // Both sums run over the whole node and are never reduced, so they bound the total work, not
    // just one expansion or one file.
    qsizetype macroUsed_ = 0;
    qsizetype embedUsed_ = 0;
    // Results by target as written. The guide's path is the same for the whole scan, so the target
    // alone is a sufficient key.
    QHash<QString, StyledResolution> resolved_;
};

// A final line feed adds no empty line: "a\n" is one line, "a\n\n" is two. Command lines other
// than EMBED are skipped here without a trace.
void Scanner::readLines(QStringView text, const QString &folder, int embedDepth)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(pos, end - pos);
        pos = end + 1;
        if (isCommandLine(line)) {
            QStringView rest = line.sliced(1);
            if (equalsIgnoringCase(takeWord(rest), u"EMBED"))
                embed(rest, folder, embedDepth);
            continue;
        }
        textLine(line);
        // Counted after the line is read, so paragraphs opened on it carry its own number.
        // Paragraphs of an embedded file carry the number the node's text has reached.
        if (embedDepth == 0)
            ++textLine_;
    }
}

// Every failure leaves the page as it is, with no message: nesting too deep, no name, no such
// file, an unreadable file or a spent budget.
void Scanner::embed(QStringView rest, const QString &folder, int depth)
{
    // The node itself is depth 0, so a limit of 2 allows an embedded file to embed one more. A
    // file that embeds itself ends here.
    if (depth >= limits_.embedDepth)
        return;
    const QString name = takeArgument(rest);
    if (name.isEmpty())
        return;
    const std::optional<QString> path = library_.findFile(folder, name);
    if (!path)
        return;
    const std::optional<QString> text = library_.readText(*path, limits_.embedBytes);
    // A file is taken whole or not at all. One that is refused uses none of the budget, so a
    // smaller one later may still fit.
    if (!text || text->size() > limits_.embedBudget - embedUsed_)
        return;
    embedUsed_ += text->size();
    // Names inside the embedded file are looked for from that file's folder, not from the folder
    // of the guide.
    readLines(*text, folderOf(*path), depth + 1);
}

// Without smart wrap each line ends its paragraph. With it, lines run together until an empty
// line: "a", "", "b" give the paragraphs a, an empty one, and b.
void Scanner::textLine(QStringView line)
{
    if (line.isEmpty() && smartNow()) {
        // An empty line ends the running paragraph and stays as one of its own.
        closeParagraph();
        openParagraph(false);
        closeParagraph();
        return;
    }
    // Opened before the line is read, so that a line which shows nothing, such as a lone `@{b}`,
    // still becomes an empty paragraph without smart wrap.
    if (!open_)
        openParagraph(false);
    readText(line, 0);
    // Asked again after the line, because a `code` or `body` on it may have changed the answer.
    if (smartNow() && open_) {
        pendingBlank_ = true;
        // The blank takes the attributes in force at the end of this line, not those of the text
        // that follows it.
        blankAttrs_ = attrs_;
        blankAttrs_.link = -1;
    } else {
        closeParagraph();
    }
}

// Shows literal text in pieces, from `from` up to the next escape or command. `depth` counts the
// macro expansions around this text and is handed on to the commands in it.
void Scanner::readText(QStringView t, int depth)
{
    const char16_t *d = t.utf16();
    const qsizetype n = t.size();
    qsizetype from = 0; // start of the literal text not yet shown
    qsizetype i = 0;
    bool noClose = false; // no "}" after some earlier "@{": none after any later one
    // The next "@" and "\\" at or after i (n when none), found by the
    // library's search rather than a test of every character.
    qsizetype nextAt = -1;
    qsizetype nextBackslash = -1;
    // A cached position is searched for again only once i has passed it. With n standing for
    // "none", std::min needs no special case, and an exhausted character is not searched for
    // again.
    const auto nextOf = [&](char16_t c, qsizetype &cached) {
        if (cached < i) {
            const qsizetype found = t.indexOf(QChar(c), i);
            cached = found < 0 ? n : found;
        }
        return cached;
    };
    while (i < n) {
        i = std::min(nextOf(u'@', nextAt), nextOf(u'\\', nextBackslash));
        if (i >= n)
            break;
        const char16_t c = d[i];
        const char16_t next = i + 1 < n ? d[i + 1] : u'\0';
        // A backslash escapes only "\" and "@"; before any other character it is text. Skipping
        // both characters keeps the "{" of `\@{b}` from starting a command, so it shows as `@{b}`.
        if (c == u'\\' && (next == u'\\' || next == u'@')) {
            show(t.sliced(from, i - from));
            show(t.sliced(i + 1, 1));
            i += 2;
            from = i;
            continue;
        }
        if (c == u'@' && next == u'{' && !noClose) {
            // The first "}" ends the command, even inside quotes: `@{"a}b" link x}` has the body
            // `"a`, and the rest is read as text.
            const qsizetype close = t.indexOf(u'}', i + 2);
            if (close < 0) {
                // Without this flag, a line of many unclosed "@{" would be searched to its end
                // once for each of them.
                noClose = true; // shown as text
                i += 2;
                continue;
            }
            // The text in front has to be shown first, since the command may change the attributes
            // it would take.
            show(t.sliced(from, i - from));
            inlineCommand(t.sliced(i + 2, close - i - 2), depth);
            i = close + 1;
            from = i;
            continue;
        }
        // A lone "@" or backslash: `from` stays put, so the character is shown with the text
        // around it.
        ++i;
    }
    show(t.sliced(from));
}

// A leading quote makes a link. Otherwise the first word is tried as a macro and then as a
// built-in, so a macro may take over a built-in's name.
void Scanner::inlineCommand(QStringView body, int depth)
{
    body = skipBlanks(body);
    if (!body.isEmpty() && body[0] == u'"') {
        readLink(body.sliced(1));
        return;
    }
    QStringView rest = body;
    const QStringView word = takeWord(rest);
    if (word.isEmpty())
        return;
    // The word folded in place, without an allocation for a short one.
    QVarLengthArray<char16_t, 64> folded(word.size());
    const char16_t *w = word.utf16();
    char16_t *f = folded.data();
    for (qsizetype i = 0, n = word.size(); i < n; ++i)
        f[i] = foldUpper(w[i]);
    if (hasMacros_) {
        // Wraps the folded characters without copying them, so the key is valid only while
        // `folded` lives. It may be used for lookups but not stored.
        const QString key = QString::fromRawData(reinterpret_cast<const QChar *>(folded.constData()), folded.size());
        if (expandMacro(key, rest, depth))
            return;
    }
    builtin(QStringView(folded.constData(), folded.size()), rest);
}

namespace {

// A command's target: the rest of the command as written, without the
// quotes when it is one quoted text ("run this" runs `run this`).
QString commandTarget(QStringView rest)
{
    // The quotes go only if nothing but blanks follows the quoted text: `"a b" c` stays as
    // written, quotes included.
    if (rest.startsWith(u'"')) {
        QStringView after = rest;
        QString quoted = takeArgument(after);
        if (skipBlanks(after).isEmpty())
            return quoted;
    }
    return rest.toString();
}

} // namespace

void Scanner::readLink(QStringView afterQuote)
{
    StyledLink link;
    const qsizetype quote = afterQuote.indexOf(u'"');
    // With no closing quote the whole body is the label, and the kind stays Unknown.
    if (quote < 0) {
        link.label = afterQuote.toString();
    } else {
        link.label = afterQuote.first(quote).toString();
        QStringView rest = skipBlanks(afterQuote.sliced(quote + 1));
        link.kind = linkKind(takeWord(rest));
        if (link.kind == StyledLinkKind::Link) {
            link.target = takeArgument(rest);
            QStringView after = skipBlanks(rest);
            const QStringView number = takeWord(after);
            // The optional line number: in `@{"Go" link Main 12}` the line is 12. Anything but
            // digits leaves it 0.
            if (isDigits(number)) {
                bool ok = false;
                const int l = number.toInt(&ok);
                // A number too large for an int becomes the largest line; toInt() itself would
                // give 0, the top of the node.
                link.line = ok ? l : INT_MAX;
            }
        } else {
            link.target = commandTarget(trimBlanks(rest));
        }
    }
    if (resolve_ && link.kind == StyledLinkKind::Link) {
        auto it = resolved_.constFind(link.target);
        // A target that several links share is resolved once, and failures are remembered too.
        // Links inside embedded files are also resolved from the guide's own path.
        if (it == resolved_.constEnd())
            it = resolved_.insert(link.target, resolveStyledTarget(library_, guide_.path(), link.target));
        link.to = it->to;
        link.failure = it->failure;
    }
    // Works on a copy, so text after the link does not belong to it. The index is taken before the
    // push and is therefore the one this link gets.
    Attributes a = attrs_;
    a.link = int(page_.links.size());
    // Copied out first, because the link is moved into the page before its label is shown. A link
    // with an empty label is still listed, though no run points to it.
    const QString label = link.label;
    page_.links.push_back(std::move(link));
    showWith(label, a);
}

// True means that the name is a macro, even if a limit keeps it from showing anything, so the
// caller does not go on to try a built-in. The node's own macros come before the guide's global
// ones.
bool Scanner::expandMacro(const QString &name, QStringView rest, int depth)
{
    auto it = commands_.macros.constFind(name);
    if (it == commands_.macros.constEnd()) {
        it = guide_.global().macros.constFind(name);
        if (it == guide_.global().macros.constEnd())
            return false;
    }
    if (depth >= limits_.macroDepth)
        return true; // too deep: shows nothing
    const QStringView body(*it);
    // Arguments that are not given stay empty, so their places in the body vanish.
    QString args[9];
    if (body.contains(u'$')) {
        for (int k = 0; k < 9 && !skipBlanks(rest).isEmpty(); ++k)
            args[k] = takeArgument(rest);
    }
    QString expansion;
    expansion.reserve(body.size());
    qsizetype from = 0;
    // `@{b}$1@{ub}` with the argument hi becomes `@{b}hi@{ub}`. A "$" without a digit from 1 to 9
    // after it stays as text. The result is scanned again, so commands inside an argument work.
    for (qsizetype i = body.indexOf(u'$'); i >= 0 && i + 1 < body.size(); i = body.indexOf(u'$', i + 1)) {
        const char16_t digit = body[i + 1].unicode();
        if (digit < u'1' || digit > u'9')
            continue;
        expansion.append(body.sliced(from, i - from));
        expansion.append(args[digit - u'1']);
        from = i + 2;
        ++i;
        // Checked while building, so that a body repeating a long argument is given up early.
        // Nothing is shown and nothing is charged.
        if (expansion.size() > limits_.macroBudget)
            return true;
    }
    expansion.append(body.sliced(from));
    // Every expansion costs at least one unit, so that the budget also
    // bounds expansions that show nothing.
    const qsizetype cost = std::max<qsizetype>(1, expansion.size());
    if (cost > limits_.macroBudget - macroUsed_)
        return true;
    // Charged before the expansion is read, so macros nested in it draw on what is left.
    macroUsed_ += cost;
    readText(expansion, depth + 1);
    return true;
}

enum class Command {
    None, Bold, Unbold, Italic, Unitalic, Underline, Ununderline, Plain, Fg, Bg, Apen, Bpen,
    JLeft, JCenter, JRight, LIndent, ParI, ParD, SetTabs, ClearTabs, Tab, Line, Par, Code, Body, AmigaGuide,
};

// The built-in command a folded word names; Command::None for any other.
// The names are looked for among those of the word's length only.
Command commandOf(QStringView folded)
{
    using Entry = std::pair<QStringView, Command>;
    // Each table may hold only names of its own length; a name in the wrong one would never be
    // found. The comparison is exact, so the names must be upper case like the folded word.
    static const Entry kLength1[] = {{u"B", Command::Bold}, {u"I", Command::Italic}, {u"U", Command::Underline}};
    static const Entry kLength2[] = {{u"UB", Command::Unbold}, {u"UI", Command::Unitalic},
                                     {u"UU", Command::Ununderline}, {u"FG", Command::Fg}, {u"BG", Command::Bg}};
    static const Entry kLength3[] = {{u"TAB", Command::Tab}, {u"PAR", Command::Par}};
    static const Entry kLength4[] = {{u"APEN", Command::Apen}, {u"BPEN", Command::Bpen}, {u"PARI", Command::ParI},
                                     {u"PARD", Command::ParD}, {u"LINE", Command::Line}, {u"CODE", Command::Code},
                                     {u"BODY", Command::Body}};
    static const Entry kLength5[] = {{u"PLAIN", Command::Plain}, {u"JLEFT", Command::JLeft}};
    static const Entry kLength6[] = {{u"JRIGHT", Command::JRight}};
    static const Entry kLength7[] = {{u"JCENTER", Command::JCenter}, {u"LINDENT", Command::LIndent},
                                     {u"SETTABS", Command::SetTabs}};
    static const Entry kLength9[] = {{u"CLEARTABS", Command::ClearTabs}};
    static const Entry kLength10[] = {{u"AMIGAGUIDE", Command::AmigaGuide}};
    const auto find = [folded](const auto &names) {
        for (const auto &[name, command] : names) {
            if (name == folded)
                return command;
        }
        return Command::None;
    };
    switch (folded.size()) {
    case 1: return find(kLength1);
    case 2: return find(kLength2);
    case 3: return find(kLength3);
    case 4: return find(kLength4);
    case 5: return find(kLength5);
    case 6: return find(kLength6);
    case 7: return find(kLength7);
    case 9: return find(kLength9);
    case 10: return find(kLength10);
    default: return Command::None;
    }
}

void Scanner::builtin(QStringView w, QStringView rest)
{
    QStringView args = trimBlanks(rest);
    const QStringView first = takeWord(args);
    int number = 0;
    const Command command = commandOf(w);
    switch (command) {
    case Command::Bold: attrs_.bold = true; break;
    case Command::Unbold: attrs_.bold = false; break;
    case Command::Italic: attrs_.italic = true; break;
    case Command::Unitalic: attrs_.italic = false; break;
    case Command::Underline: attrs_.underline = true; break;
    case Command::Ununderline: attrs_.underline = false; break;
    // Resets the styles and both pens, but neither the layout nor code mode.
    case Command::Plain: attrs_ = Attributes{}; break;
    case Command::Fg:
    case Command::Bg:
    case Command::Apen:
    case Command::Bpen: {
        // `fg` and `bg` take a pen name, `apen` and `bpen` a number. An argument that names no pen
        // leaves the current one in force.
        const bool numbered = command == Command::Apen || command == Command::Bpen;
        const std::optional<StyledPen> pen = numbered ? numberedPen(first) : namedPen(first);
        if (pen)
            (command == Command::Fg || command == Command::Apen ? attrs_.fg : attrs_.bg) = *pen;
        break;
    }
    case Command::JLeft: setAlign(StyledAlign::Left); break;
    case Command::JCenter: setAlign(StyledAlign::Center); break;
    case Command::JRight: setAlign(StyledAlign::Right); break;
    // Indents reach a paragraph when it is opened, so `lindent` and `pari` act from the next
    // paragraph on, unlike alignment and tab stops, which also change the open one.
    case Command::LIndent:
        if (parseWhole(first, number))
            layout_.indent = number;
        break;
    case Command::ParI:
        if (parseWhole(first, number))
            layout_.firstIndent = number;
        break;
    case Command::ParD:
        setAlign(StyledAlign::Left);
        setTabs({});
        layout_.indent = 0;
        layout_.firstIndent = 0;
        break;
    case Command::SetTabs: {
        std::vector<QString> tabs;
        // Starts again from `rest`, because `args` has already lost its first word. Words that are
        // not digits are passed over: `settabs 8 x 20` gives the stops 8 and 20.
        QStringView words = trimBlanks(rest);
        while (!words.isEmpty()) {
            const QStringView stop = takeWord(words);
            if (isDigits(stop))
                tabs.push_back(stop.toString());
            words = skipBlanks(words);
        }
        setTabs(std::move(tabs));
        break;
    }
    case Command::ClearTabs: setTabs({}); break;
    case Command::Tab: show(u"\t"); break;
    case Command::Line: show(u"\n"); break;
    // Closing comes first, since openParagraph() overwrites the current one. In `a@{par}@{par}b`
    // the second `par` drops the empty paragraph of the first, which leaves just a and b.
    case Command::Par:
        closeParagraph();
        openParagraph(true);
        break;
    case Command::Code: code_ = true; break;
    case Command::Body: code_ = false; break;
    case Command::AmigaGuide: {
        // Bold is set on a copy, so the text after the name keeps its own style.
        Attributes a = attrs_;
        a.bold = true;
        showWith(u"Glimmet", a);
        break;
    }
    case Command::None: break; // any other in-line command shows nothing
    }
}

// Changes the open paragraph as a whole, including text already shown in it, and the ones opened
// later.
void Scanner::setAlign(StyledAlign a)
{
    layout_.align = a;
    if (open_)
        para_.align = a;
}

void Scanner::setTabs(std::vector<QString> tabs)
{
    // The copy has to come before the move below, which empties `tabs`.
    if (open_)
        para_.tabs = tabs;
    layout_.tabs = std::move(tabs);
}

void Scanner::show(QStringView text)
{
    showWith(text, attrs_);
}

void Scanner::showWith(QStringView text, const Attributes &a)
{
    // Keeps empty runs off the page and spares callers the test. Empty text does not settle the
    // wrapping or use up a waiting blank either.
    if (text.isEmpty())
        return;
    if (!open_)
        openParagraph(false);
    if (!wrapDecided_) {
        para_.wrap = wrapsNow();
        wrapDecided_ = true;
    }
    std::vector<StyledRun> &runs = para_.runs;
    if (pendingBlank_) {
        // Cleared before the nested call, which would otherwise come back here without end.
        pendingBlank_ = false;
        // Adds no second blank: "one " followed by "two" gives "one two". At the start of a
        // paragraph there is nothing to separate.
        if (!runs.empty() && !runs.back().text.endsWith(u' '))
            showWith(u" ", blankAttrs_);
    }
    // Text with equal attributes extends the last run, so neighbouring runs differ. The link index
    // is part of the comparison, which keeps two adjacent links apart.
    if (!runs.empty() && sameAttributes(runs.back(), a)) {
        runs.back().text += text;
        return;
    }
    StyledRun r;
    r.text = text.toString();
    r.bold = a.bold;
    r.italic = a.italic;
    r.underline = a.underline;
    r.fg = a.fg;
    r.bg = a.bg;
    r.link = a.link;
    runs.push_back(std::move(r));
}

// Starts from a fresh value with the layout now in force. A paragraph still open would be lost, so
// callers close it first.
void Scanner::openParagraph(bool byPar)
{
    para_ = StyledParagraph{};
    para_.align = layout_.align;
    para_.indent = layout_.indent;
    para_.firstIndent = layout_.firstIndent;
    para_.tabs = layout_.tabs;
    para_.sourceLine = textLine_;
    open_ = true;
    openedByPar_ = byPar;
    wrapDecided_ = false;
    pendingBlank_ = false;
}

// Does nothing when no paragraph is open, so finish() may call it in any state.
void Scanner::closeParagraph()
{
    if (!open_)
        return;
    open_ = false;
    pendingBlank_ = false;
    if (para_.runs.empty()) {
        if (openedByPar_)
            return; // opened by `par` and nothing shown: dropped
        // No text has settled the wrapping of an empty paragraph, so it is settled here.
        para_.wrap = wrapsNow();
    }
    page_.paragraphs.push_back(std::move(para_));
}

// Gives an empty target both when none is named and when the named one does not resolve; the
// failure text is not passed on.
std::optional<StyledTarget> navTarget(GuideLibrary &library, const GuideDatabase &guide, const std::optional<QString> &t)
{
    if (!t)
        return std::nullopt;
    return resolveStyledTarget(library, guide.path(), *t).to;
}

StyledNav readNav(GuideLibrary &library, const GuideDatabase &guide, int node)
{
    const GuideCommands &own = guide.node(node).commands;
    const GuideCommands &global = guide.global();
    StyledNav nav;
    const int main = guide.mainNode();
    if (main >= 0)
        nav.main = StyledTarget{guide.path(), guide.nodeName(main), false};
    const std::optional<QString> &toc = own.toc ? own.toc : global.toc;
    // The main node stands in only when neither the node nor the guide names a contents target.
    // One that is named but not found leaves the button without a target.
    nav.contents = toc ? navTarget(library, guide, toc) : nav.main;
    nav.index = navTarget(library, guide, own.index ? own.index : global.index);
    nav.help = navTarget(library, guide, own.help ? own.help : global.help);
    // A `prev` of the node's own wins even if it does not resolve. Otherwise the neighbour in file
    // order is taken: node 0 of 3 has no prev, and its next is node 1.
    if (own.prev)
        nav.prev = navTarget(library, guide, own.prev);
    else if (node > 0)
        nav.prev = StyledTarget{guide.path(), guide.nodeName(node - 1), false};
    if (own.next)
        nav.next = navTarget(library, guide, own.next);
    else if (node + 1 < guide.nodeCount())
        nav.next = StyledTarget{guide.path(), guide.nodeName(node + 1), false};
    return nav;
}

StyledPage readNode(GuideLibrary &library, const GuideDatabase &guide, int node, int line, bool resolve,
                    const StyledLimits &limits)
{
    StyledPage page;
    page.kind = StyledKind::Node;
    page.file = guide.path();
    page.node = guide.nodeName(node);
    page.title = guide.nodeTitle(node);
    page.line = line;
    const GuideCommands &own = guide.node(node).commands;
    // The node's own setting comes before the guide's global one. It has to be in place before the
    // scan, which decides paragraph ends by it.
    page.wrap = own.wrap ? *own.wrap : guide.global().wrap.value_or(StyledWrap::None);
    page.tabSize = own.tab ? *own.tab : guide.global().tab.value_or(8);
    const QStringView text = guide.nodeText(node);
    Scanner scanner(library, guide, node, page, resolve, limits);
    scanner.readLines(text, guide.folder(), 0);
    scanner.finish();
    if (resolve)
        page.nav = readNav(library, guide, node);
    return page;
}

} // namespace

StyledPage readStyledNode(GuideLibrary &library, const GuideDatabase &guide, int node, int line)
{
    return readNode(library, guide, node, line, true, StyledLimits{});
}

StyledPage readStyledNode(GuideLibrary &library, const GuideDatabase &guide, int node, int line,
                          const StyledLimits &limits)
{
    return readNode(library, guide, node, line, true, limits);
}

// Reads a node for its text: macros are expanded and files embedded as usual, but links are not
// resolved and the navigation stays empty.
StyledPage readStyledNodeText(GuideLibrary &library, const GuideDatabase &guide, int node, const StyledLimits &limits)
{
    return readNode(library, guide, node, 0, false, limits);
}

// Makes one paragraph per line and reads no markup, so "@" and backslashes are shown as they are.
// Empty text gives no paragraphs.
StyledPage readStyledText(const QString &file, const QString &text)
{
    StyledPage page;
    page.kind = StyledKind::Text;
    page.file = file;
    const QStringView all(text);
    page.paragraphs.reserve(size_t(all.count(u'\n')) + 1);
    qsizetype pos = 0;
    int line = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        StyledParagraph p;
        p.sourceLine = line++;
        // An empty line gets a paragraph without runs, as a run must not be empty: "a\n\nb" gives
        // three paragraphs, the middle one empty.
        if (end > pos) {
            StyledRun r;
            r.text = all.sliced(pos, end - pos).toString();
            p.runs.push_back(std::move(r));
        }
        page.paragraphs.push_back(std::move(p));
        pos = end + 1;
    }
    return page;
}

} // namespace glimmet::guide
