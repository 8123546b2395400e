/*
 * Runs a script against a MainWindow on a headless platform, one action per line. runLine decodes
 * a line, cuts it at the first blank and has parse look the word up in a table; the parser found
 * there checks the argument and returns a Step, which holds the work as a function still to be
 * called. The step's kind then decides whether it may run: setup steps act on host_ with or
 * without a window, start creates the window once, and window steps need it. An empty result means
 * there is nothing to report; otherwise it is a JSON object with an error or the state.
 */
#include "platform/headless/ScriptDriver.h"

#include "app/MainWindow.h"
#include "platform/NativePath.h"
#include "platform/headless/JsonWriter.h"
#include "platform/headless/StateJson.h"
#include "tools/ToolWindows.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace glimmet {

namespace {

// Integers: an optional "-" and decimal digits, nothing else. Values beyond
// +-2^62 saturate there; every action clamps or refuses long before.
std::optional<qint64> parseInteger(QStringView s)
{
    // A lone "-" and an empty text both leave `i` at the end of the text, so one test refuses
    // them.
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s[0] == u'-';
    if (negative)
        i = 1;
    if (i == s.size())
        return std::nullopt;
    constexpr qint64 limit = qint64(1) << 62;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Up to (limit - 9) / 10 another digit, even a 9, keeps the value within limit, so nothing
        // overflows. Once v is limit it is above that bound and stays there, but the loop goes on,
        // so that a stray character after many digits is still refused.
        v = v <= (limit - 9) / 10 ? v * 10 + (c - u'0') : limit;
    }
    return negative ? -v : v;
}

// Refuses what does not fit an int, where clampToInt takes the nearest end. It serves codes, for
// which a neighbouring value would mean something else.
std::optional<int> parseInt(QStringView s)
{
    const auto v = parseInteger(s);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

int clampToInt(qint64 v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}

// Twips: an optional "-", digits, optionally "." and digits; within the
// range of a float.
std::optional<float> parseTwips(QStringView s)
{
    // Only the shape is checked by hand, which keeps out forms toFloat would accept, such as "1e5"
    // or "inf". A point needs a digit before it and one after it: "292.5" passes, ".5" and "292."
    // do not.
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0, point = -1;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && point < 0 && digits > 0)
            point = i;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || point == s.size() - 1)
        return std::nullopt;
    bool ok = false;
    const float f = s.toFloat(&ok);
    // Digits alone can still exceed a float, for instance a 1 followed by fifty zeros, and no
    // infinity may reach the window's geometry.
    if (!ok || !std::isfinite(f))
        return std::nullopt;
    return f;
}

// "A B": two words separated by exactly one blank.
std::optional<std::pair<QString, QString>> splitPair(const QString &arg)
{
    // No blank gives -1 and a leading one gives 0, so one comparison refuses both. "640 480"
    // splits at 3 into "640" and "480", while "640  480" fails because a second blank follows.
    const qsizetype blank = arg.indexOf(u' ');
    if (blank <= 0 || blank == arg.size() - 1 || arg.indexOf(u' ', blank + 1) >= 0)
        return std::nullopt;
    return std::make_pair(arg.left(blank), arg.mid(blank + 1));
}

// Compares without regard to case, so "Ctrl+S" and "ctrl+s" both give "Ctrl+S". An unknown name
// gives an empty text, which parseShortcut turns into its error.
QString shortcutSequence(const QString &name)
{
    static const char *const names[][2] = {{"ctrl+s", "Ctrl+S"}, {"ctrl+q", "Ctrl+Q"}, {"ctrl+c", "Ctrl+C"},
                                           {"ctrl+a", "Ctrl+A"}, {"ctrl+f", "Ctrl+F"}, {"f3", "F3"},
                                           {"f1", "F1"}};
    for (const auto &n : names)
        if (name.compare(QLatin1String(n[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(n[1]);
    return QString();
}

// A click on item `index` of `menu`, as a user could make it: the menu and
// the item are shown, the item is enabled and is no separator.
bool canChoose(const Menu &menu, qint64 index)
{
    // The range test must come before item(), and it also makes the narrowing to int lossless.
    if (!menu.visible() || index < 0 || index >= menu.count())
        return false;
    const MenuItem &item = menu.item(int(index));
    return item.visible() && item.enabled() && !item.isSeparator();
}

QString strippedFolder(QString folder)
{
    // All trailing slashes go, so "/opt/x//" becomes "/opt/x" and "/" becomes empty.
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

// One parsed line: what kind of action it is and what it does. A window
// deed returns an error text when the window it needs is not open.
struct Step {
    // The kinds differ in when runLine lets them run. Invalid comes first and is the default, so a
    // Step nobody filled in is reported as an error and never run. Only the fields named for a
    // kind are set; calling `deed` or `setup` on another kind would call an empty function.
    enum Kind { Invalid, Setup, Start, State, Window };
    Kind kind = Invalid;
    QString error;                                 // Invalid: what is wrong
    QString commandLine;                           // Start
    std::function<void(HeadlessPlatform &)> setup; // Setup
    std::function<QString(MainWindow &)> deed;     // Window

    static Step invalid(QString why)
    {
        Step s;
        s.error = std::move(why);
        return s;
    }
    static Step ofKind(Kind k)
    {
        Step s;
        s.kind = k;
        return s;
    }
    static Step onSetup(std::function<void(HeadlessPlatform &)> f)
    {
        Step s = ofKind(Setup);
        s.setup = std::move(f);
        return s;
    }
    // A deed on the window that always succeeds.
    static Step onWindow(std::function<void(MainWindow &)> f)
    {
        Step s = ofKind(Window);
        // The empty text returned here means success to runLine, so `f` has no way to report a
        // failure.
        s.deed = [f](MainWindow &w) {
            f(w);
            return QString();
        };
        return s;
    }
    // A deed that needs a secondary window open: `open` tells whether it is.
    static Step whileOpen(bool (*open)(const MainWindow &), const char *closedText,
                          std::function<void(MainWindow &)> f)
    {
        Step s = ofKind(Window);
        // The check sits inside the deed because whether the window is open is known only when the
        // line runs, not when it is parsed. `closedText` is kept as a bare pointer, so pass a
        // string literal or something else that outlives the step.
        s.deed = [open, closedText, f](MainWindow &w) {
            if (!open(w))
                return QString::fromLatin1(closedText);
            f(w);
            return QString();
        };
        return s;
    }
    static Step whileFindOpen(std::function<void(MainWindow &)> f)
    {
        return whileOpen([](const MainWindow &w) { return w.findDialog.open; }, "the Find dialog is not open",
                         std::move(f));
    }
};

Step parseState(const QString &, const QString &arg)
{
    if (!arg.isEmpty())
        return Step::invalid(QStringLiteral("state takes no argument"));
    return Step::ofKind(Step::State);
}

Step parseAppdir(const QString &, const QString &arg)
{
    if (arg.isEmpty())
        return Step::invalid(QStringLiteral("appdir needs a folder"));
    // The argument is all the text after the first blank, so a folder name may contain blanks.
    return Step::onSetup([arg](HeadlessPlatform &host) { host.programFolder = strippedFolder(arg); });
}

Step parseDialog(const QString &, const QString &arg)
{
    // Answers line up in script order, and the argument is kept as it stands, blanks included.
    return Step::onSetup([arg](HeadlessPlatform &host) { host.dialogAnswers.push_back(arg); }); // "" cancels
}

Step parseStart(const QString &, const QString &arg)
{
    Step s = Step::ofKind(Step::Start);
    // The rest of the line is passed on unsplit; taking the command line apart is left to the
    // window's load.
    s.commandLine = arg;
    return s;
}

// resize W H, move L T
Step parsePlacement(const QString &action, const QString &arg)
{
    const bool resize = action == u"resize";
    const auto pair = splitPair(arg);
    // parseTwips is reached only when the split worked, so a missing word and a malformed number
    // end in the same error.
    const auto a = pair ? parseTwips(pair->first) : std::nullopt;
    const auto b = pair ? parseTwips(pair->second) : std::nullopt;
    if (!a || !b)
        return Step::invalid(resize ? QStringLiteral("resize needs W H in twips")
                                    : QStringLiteral("move needs L T in twips"));
    const float x = *a, y = *b;
    if (resize) // the width and then the height, each on its own: a negative one is refused
        return Step::onWindow([x, y](MainWindow &w) {
            // The current size is read when the step runs. "resize -1 3000" therefore keeps the
            // width the window has at that moment and changes only the height to 3000.
            const float width = x < 0 ? w.window.scaleWidth() : x;
            const float height = y < 0 ? w.window.scaleHeight() : y;
            w.window.setScaleSize(width, height); // the resize handler runs once, if the size changed
        });
    return Step::onWindow([x, y](MainWindow &w) {
        w.window.setLeft(x);
        w.window.setTop(y);
    });
}

// A click on item `n` of menu `which` (0 file, 1 edit, 2 options, 3 help):
// the one place where the protocol's item numbers become the items' names.
// Precondition: `n` is an index of that menu.
void clickMenuItem(MainWindow &w, int which, int n)
{
    // The case numbers are positions in parseMenu's `names` and `menus`; reordering one of the
    // three means reordering all of them.
    switch (which) {
    case 0: w.fileMenuClick(FileItem(n)); break;
    case 1: w.editMenuClick(EditItem(n)); break;
    case 2: w.optionsMenuClick(OptionsItem(n)); break;
    default: w.helpMenuClick(HelpItem(n)); break;
    }
}

Step parseMenu(const QString &, const QString &arg)
{
    static const char16_t *const names[] = {u"file", u"edit", u"options", u"help"};
    const auto pair = splitPair(arg);
    const auto index = pair ? parseInteger(pair->second) : std::nullopt;
    int which = -1;
    // The `pair` test in the loop condition guards the access to pair->first; without a pair,
    // `which` stays -1 and the line is refused.
    for (int i = 0; pair && i < 4; ++i)
        if (pair->first == QStringView(names[i]))
            which = i;
    if (which < 0 || !index)
        return Step::invalid(QStringLiteral("menu needs file|edit|options|help and an item number"));
    const qint64 n = *index;
    return Step::onWindow([which, n](MainWindow &w) {
        const Menu *const menus[] = {&w.mnuFile, &w.mnuEdit, &w.mnuOptions, &w.mnuHelp};
        // Visibility and enabling change as the script runs, so this is asked at the click. An
        // item number out of range is therefore no error: "menu file 99" parses well and does
        // nothing if the menu is shorter, while "menu file x" is refused.
        if (!canChoose(*menus[which], n))
            return; // a user cannot click it: nothing happens
        clickMenuItem(w, which, int(n));
    });
}

Step parseShortcut(const QString &, const QString &arg)
{
    const QString keys = shortcutSequence(arg);
    if (keys.isEmpty())
        return Step::invalid(QStringLiteral("shortcut needs ctrl+s, ctrl+q, ctrl+c, ctrl+a, ctrl+f, f3 or f1"));
    return Step::onWindow([keys](MainWindow &w) { w.shortcut(keys); });
}

Step parseClick(const QString &, const QString &arg)
{
    const auto k = parseInteger(arg);
    // The range is tested on the 64-bit value, before the cast to int could turn a large number
    // into a valid index.
    if (!k || *k < 0 || *k >= kLinkButtons)
        return Step::invalid(QStringLiteral("click needs a link button number 0 to 159"));
    const int index = int(*k);
    return Step::onWindow([index](MainWindow &w) { w.linkButtonClick(index); });
}

// main, back, forward: the navigation bar's buttons.
Step parseNavigation(const QString &action, const QString &arg)
{
    // The three words share this parser and are told apart by `action`; any word that is neither
    // main nor back is taken as forward, so a new one in the table needs its own branch.
    if (!arg.isEmpty())
        return Step::invalid(action + QStringLiteral(" takes no argument"));
    if (action == u"main")
        return Step::onWindow([](MainWindow &w) { w.mainClick(); });
    if (action == u"back")
        return Step::onWindow([](MainWindow &w) { w.backClick(); });
    return Step::onWindow([](MainWindow &w) { w.forwardClick(); });
}

// slink K: a link of the styled page on view.
Step parseStyledLink(const QString &, const QString &arg)
{
    const auto k = parseInteger(arg);
    if (!k)
        return Step::invalid(QStringLiteral("slink needs a link number"));
    const qint64 index = *k;
    Step s = Step::ofKind(Step::Window);
    // Written out instead of using whileOpen because it can fail in two ways. onView() is asked
    // before page() is followed, and the index is checked against the links of the page shown at
    // that moment. Unlike a menu item out of range, a missing link is reported.
    s.deed = [index](MainWindow &w) {
        if (!w.styled.onView())
            return QStringLiteral("no styled page is on view");
        const qint64 links = qint64(w.styled.view.page()->links.size());
        if (index < 0 || index >= links)
            return QStringLiteral("the styled page has no link ") + QString::number(index);
        w.styledLinkClick(int(index));
        return QString();
    };
    return s;
}

// snav contents|index|help|retrace|prev|next|main|forward: a button of the
// styled page's navigation bar.
Step parseStyledNav(const QString &, const QString &arg)
{
    // The position of a name is cast straight to StyledNavButton, so the order must follow that
    // enumeration. A name too many does not compile, but one too few would leave a null pointer at
    // the end.
    static const char16_t *const names[kStyledNavButtons] = {u"contents", u"index", u"help", u"retrace",
                                                              u"prev",     u"next",  u"main", u"forward"};
    for (int i = 0; i < kStyledNavButtons; ++i) {
        if (arg == QStringView(names[i])) {
            const StyledNavButton button = StyledNavButton(i);
            return Step::onWindow([button](MainWindow &w) { w.styledNavClick(button); });
        }
    }
    return Step::invalid(QStringLiteral("snav needs contents, index, help, retrace, prev, next, main or forward"));
}

Step parseScroll(const QString &, const QString &arg)
{
    const auto n = parseInteger(arg);
    if (!n)
        return Step::invalid(QStringLiteral("scroll needs a position"));
    // Clamping keeps the direction of a huge number: 99999999999 becomes the largest int, where a
    // plain cast could give any position.
    const int position = clampToInt(*n); // the bar keeps it within its range
    return Step::onWindow([position](MainWindow &w) { w.sb.setValue(position); });
}

Step parseKey(const QString &, const QString &arg)
{
    const auto pair = splitPair(arg);
    const auto code = pair ? parseInt(pair->second) : std::nullopt;
    const QString where = pair ? pair->first : QString();
    // An unknown place and a bad code share one error at parsing. Whether the Find dialog is open
    // for "search" is checked later, when the step runs; "tb" and "window" have no such condition.
    if (!code || (where != u"tb" && where != u"window" && where != u"search"))
        return Step::invalid(QStringLiteral("key needs tb|window|search and a key code"));
    const int c = *code;
    if (where == u"tb")
        return Step::onWindow([c](MainWindow &w) { w.tbKeyDown(c); });
    if (where == u"window")
        return Step::onWindow([c](MainWindow &w) { w.formKeyDown(c); });
    return Step::whileFindOpen([c](MainWindow &w) { w.findSearchKeyDown(c); });
}

Step parseMouseUp(const QString &, const QString &arg)
{
    const auto pair = splitPair(arg);
    const auto button = pair ? parseInt(pair->second) : std::nullopt;
    // `button` can be set only if the split worked, so pair->first is reached only with a pair.
    if (!button || pair->first != u"tb")
        return Step::invalid(QStringLiteral("mouseup needs tb and a button number"));
    const int b = *button;
    return Step::onWindow([b](MainWindow &w) { w.tbMouseUp(b); });
}

Step parseSelect(const QString &, const QString &arg)
{
    const auto pair = splitPair(arg);
    const auto start = pair ? parseInteger(pair->first) : std::nullopt;
    const auto length = pair ? parseInteger(pair->second) : std::nullopt;
    if (!start || !length)
        return Step::invalid(QStringLiteral("select needs a start and a length"));
    // Copied out of the optionals so the lambda holds plain values; it runs after this function
    // has returned.
    const qint64 s = *start, l = *length;
    return Step::onWindow([s, l](MainWindow &w) { // the text box clamps both
        w.tb.setSelStart(s);
        w.tb.setSelLength(l);
    });
}

// edit TEXT: the user types into the text box, which must be shown.
Step parseEdit(const QString &, const QString &arg)
{
    // The same guard as for secondary windows, here with the text box's visibility as the
    // condition. The text is typed as it stands, including further blanks.
    return Step::whileOpen([](const MainWindow &w) { return w.tb.visible(); }, "the text box is not shown",
                           [arg](MainWindow &w) { w.tb.typeText(arg); });
}

// answer yes|no|cancel: the next question box's answer.
Step parseAnswer(const QString &, const QString &arg)
{
    using Answer = MessageBoxes::Answer;
    static const struct {
        const char16_t *name;
        Answer answer;
    } answers[] = {{u"yes", Answer::Yes}, {u"no", Answer::No}, {u"cancel", Answer::Cancel}};
    for (const auto &a : answers) {
        if (arg == QStringView(a.name)) {
            const Answer answer = a.answer;
            // A setup step, so an answer can be queued before start as well as between window
            // actions.
            return Step::onSetup([answer](HeadlessPlatform &host) { host.questionAnswers.push_back(answer); });
        }
    }
    return Step::invalid(QStringLiteral("answer needs yes, no or cancel"));
}

Step parseType(const QString &, const QString &arg)
{
    // Sets the whole search text at once instead of adding to it, and reports an error while the
    // dialog is closed.
    return Step::whileFindOpen([arg](MainWindow &w) { w.findDialog.searchbox.setText(arg); });
}

// findbutton, findcancel: the Find dialog's two buttons.
Step parseFindButton(const QString &action, const QString &arg)
{
    if (!arg.isEmpty())
        return Step::invalid(action + QStringLiteral(" takes no argument"));
    if (action == u"findbutton")
        return Step::whileFindOpen([](MainWindow &w) { w.findButtonClick(); });
    // Goes through the dialog's cancel button. With the dialog closed this is an error, whereas
    // "close find" then does nothing.
    return Step::whileFindOpen([](MainWindow &w) { w.findCancelClick(); });
}

// close main|find|about|help: a window's close box. A window that is not
// open has no close box to click: nothing happens.
Step parseClose(const QString &, const QString &arg)
{
    // Each box leads to its own handler, and the open test keeps that handler from running for a
    // window that is not there. The main window needs no such test, since runLine starts no deed
    // without a window or after it has ended.
    if (arg == u"main")
        return Step::onWindow([](MainWindow &w) { w.unload(); });
    if (arg == u"find")
        return Step::onWindow([](MainWindow &w) {
            if (w.findDialog.open)
                w.findClosed();
        });
    if (arg == u"about")
        return Step::onWindow([](MainWindow &w) {
            if (w.aboutWindow.open)
                w.aboutClosed();
        });
    if (arg == u"help")
        return Step::onWindow([](MainWindow &w) {
            if (w.helpWindow.open)
                w.helpClosed();
        });
    return Step::invalid(QStringLiteral("close needs main, find, about or help"));
}

Step parse(const QString &action, const QString &arg)
{
    using Parser = Step (*)(const QString &action, const QString &arg);
    // Names are matched exactly, including case, so "Menu" is unknown. Where several words share a
    // parser, it gets the action word to tell them apart. A new action needs a row here and a
    // parser that returns a Step without touching the window.
    static const struct {
        const char16_t *name;
        Parser parser;
    } actions[] = {
        {u"state", parseState},           {u"appdir", parseAppdir},       {u"dialog", parseDialog},
        {u"start", parseStart},           {u"resize", parsePlacement},    {u"move", parsePlacement},
        {u"menu", parseMenu},             {u"shortcut", parseShortcut},   {u"click", parseClick},
        {u"main", parseNavigation},       {u"back", parseNavigation},     {u"forward", parseNavigation},
        {u"scroll", parseScroll},         {u"key", parseKey},             {u"mouseup", parseMouseUp},
        {u"select", parseSelect},         {u"type", parseType},           {u"findbutton", parseFindButton},
        {u"findcancel", parseFindButton}, {u"close", parseClose},       {u"edit", parseEdit},
        {u"answer", parseAnswer},         {u"slink", parseStyledLink},    {u"snav", parseStyledNav},
    };
    for (const auto &a : actions)
        if (action == QStringView(a.name))
            return a.parser(action, arg);
    return Step::invalid(QStringLiteral("unknown action \"") + action + QLatin1Char('"'));
}

} // namespace

ScriptDriver::ScriptDriver(const QString &programFolder) : host_(strippedFolder(programFolder)) {}

// Defined where MainWindow is a complete type, which deleting the window held by w_ requires.
ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::ended() const
{
    // False before start too, so setup lines are not dropped while there is no window yet.
    return w_ && w_->ended();
}

QByteArray ScriptDriver::error(const QString &what) const
{
    QByteArray out("{\"error\": ");
    JsonWriter::appendString(out, QStringLiteral("line ") + QString::number(lineNumber_) + QStringLiteral(": ") +
                                      what + QStringLiteral(": ") + line_);
    out.append('}');
    return out;
}

// Needs a window, which runLine checks first. The messages are cleared once written, so each one
// appears in a single state and the next reports only what came after.
QByteArray ScriptDriver::state()
{
    const QByteArray out = stateJson(*w_, host_, host_.messages);
    host_.messages.clear();
    return out;
}

QByteArray ScriptDriver::runLine(const QByteArray &raw)
{
    // Counted before anything is skipped, so blank lines count too and the numbers in errors match
    // the script's own lines.
    ++lineNumber_;
    QByteArray bytes = raw;
    // Takes off the one carriage return that a CRLF line end leaves behind; otherwise it would
    // become part of the argument and "yes" would no longer match.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (lineNumber_ == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A byte-order mark that starts a line is no part of its action.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // As the desktop decodes its command line: UTF-8, else Latin-1.
    line_ = NativePath::decode(bytes);
    if (isBlank(line_))
        return QByteArray();

    // Only the first blank separates. "resize 640 480" gives "resize" and "640 480", and a second
    // blank after "edit" is already text to type. A tab does not separate.
    const qsizetype blank = line_.indexOf(u' ');
    const QString action = blank < 0 ? line_ : line_.left(blank);
    const QString arg = blank < 0 ? QString() : line_.mid(blank + 1);

    // Parsing comes before every check of the window, so a malformed line is reported even before
    // start or after the window has ended. It changes nothing, as the work waits in the step.
    const Step step = parse(action, arg);
    switch (step.kind) {
    case Step::Invalid:
        return error(step.error);
    case Step::State:
        // Answered ahead of the ended() test, so a script can still ask for the state after the
        // window has closed.
        return started() ? state() : error(QStringLiteral("start must come first"));
    default:
        break;
    }
    // From here on a valid line is dropped without an error, setup lines and a second start
    // included.
    if (ended())
        return QByteArray(); // nothing runs any more
    switch (step.kind) {
    case Step::Setup:
        step.setup(host_);
        return QByteArray();
    case Step::Start:
        if (started())
            return error(QStringLiteral("start may come only once"));
        // The window is built on the platform of host_, the same object that setup steps change,
        // so host_ has to outlive w_.
        w_ = std::make_unique<MainWindow>(host_.platform());
        w_->load(step.commandLine);
        w_->show();
        return QByteArray();
    default:
        break;
    }
    // Only window steps get this far; without this test the deed would be given a null window.
    if (!started())
        return error(QStringLiteral("start must come first"));
    // The deed may itself end the window, as "close main" can; the next line then meets the
    // ended() test above.
    const QString failed = step.deed(*w_);
    return failed.isEmpty() ? QByteArray() : error(failed);
}

} // namespace glimmet
