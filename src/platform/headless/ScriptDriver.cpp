#include "platform/headless/ScriptDriver.h"

#include "app/MainWindow.h"
#include "platform/headless/JsonWriter.h"
#include "platform/headless/StateJson.h"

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
        if (v < limit)
            v = v * 10 + (c - u'0');
    }
    if (v > limit)
        v = limit;
    return negative ? -v : v;
}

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
    if (!ok || !std::isfinite(f))
        return std::nullopt;
    return f;
}

// "A B": two words separated by exactly one blank.
std::optional<std::pair<QString, QString>> splitPair(const QString &arg)
{
    const qsizetype blank = arg.indexOf(u' ');
    if (blank <= 0 || blank == arg.size() - 1 || arg.indexOf(u' ', blank + 1) >= 0)
        return std::nullopt;
    return std::make_pair(arg.left(blank), arg.mid(blank + 1));
}

QString shortcutSequence(const QString &name)
{
    static const char *const names[][2] = {{"ctrl+s", "Ctrl+S"}, {"ctrl+q", "Ctrl+Q"}, {"ctrl+c", "Ctrl+C"},
                                           {"ctrl+a", "Ctrl+A"}, {"ctrl+f", "Ctrl+F"}, {"f3", "F3"}};
    for (const auto &n : names)
        if (name.compare(QLatin1String(n[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(n[1]);
    return QString();
}

// A click on item `index` of `menu`, as a user could make it: the menu and
// the item are shown, the item is enabled and is no separator.
bool canChoose(const Menu &menu, qint64 index)
{
    if (!menu.visible() || index < 0 || index >= menu.count())
        return false;
    const MenuItem &item = menu.item(int(index));
    return item.visible() && item.enabled() && !item.isSeparator();
}

QString strippedFolder(QString folder)
{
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

const QString kFindClosed = QStringLiteral("the Find dialog is not open");

} // namespace

// One parsed line: what kind of action it is, and the deed to do. The deed
// returns an error text when the window it needs is not open.
struct ScriptDriver::Step {
    enum Kind { Invalid, Setup, Start, State, Window };
    Kind kind = Invalid;
    QString error; // for Invalid
    std::function<QString()> deed;

    static Step invalid(QString why)
    {
        Step s;
        s.error = std::move(why);
        return s;
    }
    static Step of(Kind k, std::function<QString()> d = {})
    {
        Step s;
        s.kind = k;
        s.deed = std::move(d);
        return s;
    }
};

ScriptDriver::ScriptDriver(const QString &programFolder) : host_(strippedFolder(programFolder)) {}

ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::ended() const
{
    return w_ && w_->ended();
}

QByteArray ScriptDriver::error(const QString &what) const
{
    QByteArray out("{\"error\": ");
    JsonWriter::appendString(out, QStringLiteral("line %1: %2: %3").arg(lineNumber_).arg(what, line_));
    out.append('}');
    return out;
}

QByteArray ScriptDriver::state()
{
    const QByteArray out = stateJson(*w_, host_, host_.messages);
    host_.messages.clear();
    return out;
}

QByteArray ScriptDriver::runLine(const QByteArray &raw)
{
    ++lineNumber_;
    QByteArray bytes = raw;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (lineNumber_ == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    line_ = QString::fromUtf8(bytes);
    if (isBlank(line_))
        return QByteArray();

    const qsizetype blank = line_.indexOf(u' ');
    const QString action = blank < 0 ? line_ : line_.left(blank);
    const QString arg = blank < 0 ? QString() : line_.mid(blank + 1);

    const Step step = parse(action, arg);
    if (step.kind == Step::Invalid)
        return error(step.error);
    if (step.kind == Step::State)
        return started() ? state() : error(QStringLiteral("start must come first"));
    if (ended())
        return QByteArray();
    if (step.kind == Step::Start && started())
        return error(QStringLiteral("start may come only once"));
    if (step.kind == Step::Window && !started())
        return error(QStringLiteral("start must come first"));
    const QString failed = step.deed ? step.deed() : QString();
    return failed.isEmpty() ? QByteArray() : error(failed);
}

ScriptDriver::Step ScriptDriver::parse(const QString &action, const QString &arg)
{
    using K = Step::Kind;
    auto noArgument = [&](std::function<void(MainWindow &)> f) {
        if (!arg.isEmpty())
            return Step::invalid(action + QStringLiteral(" takes no argument"));
        return Step::of(K::Window, [this, f] {
            f(*w_);
            return QString();
        });
    };
    auto whileFindOpen = [this](std::function<void(MainWindow &)> f) {
        return [this, f] {
            if (!w_->findDialog.open)
                return kFindClosed;
            f(*w_);
            return QString();
        };
    };

    if (action == u"state") {
        if (!arg.isEmpty())
            return Step::invalid(QStringLiteral("state takes no argument"));
        return Step::of(K::State);
    }
    if (action == u"appdir") {
        if (arg.isEmpty())
            return Step::invalid(QStringLiteral("appdir needs a folder"));
        return Step::of(K::Setup, [this, arg] {
            host_.programFolder = strippedFolder(arg);
            return QString();
        });
    }
    if (action == u"dialog") {
        return Step::of(K::Setup, [this, arg] {
            host_.dialogAnswers.push_back(arg);
            return QString();
        });
    }
    if (action == u"start") {
        return Step::of(K::Start, [this, arg] {
            w_ = std::make_unique<MainWindow>(host_.platform());
            w_->load(arg);
            w_->show();
            return QString();
        });
    }
    if (action == u"resize" || action == u"move") {
        const auto pair = splitPair(arg);
        const auto a = pair ? parseTwips(pair->first) : std::nullopt;
        const auto b = pair ? parseTwips(pair->second) : std::nullopt;
        if (!a || !b)
            return Step::invalid(action + (action == u"resize" ? QStringLiteral(" needs W H in twips")
                                                                : QStringLiteral(" needs L T in twips")));
        const float x = *a, y = *b;
        if (action == u"resize")
            return Step::of(K::Window, [this, x, y] {
                w_->window.setScaleSize(x, y); // a negative size is refused
                return QString();
            });
        return Step::of(K::Window, [this, x, y] {
            w_->window.setLeft(x);
            w_->window.setTop(y);
            return QString();
        });
    }
    if (action == u"menu") {
        const auto pair = splitPair(arg);
        const auto index = pair ? parseInteger(pair->second) : std::nullopt;
        static const QString menus[] = {QStringLiteral("file"), QStringLiteral("edit"), QStringLiteral("options"),
                                        QStringLiteral("help")};
        int which = -1;
        for (int i = 0; pair && i < 4; ++i)
            if (pair->first == menus[i])
                which = i;
        if (which < 0 || !index)
            return Step::invalid(QStringLiteral("menu needs file|edit|options|help and an item number"));
        const qint64 n = *index;
        return Step::of(K::Window, [this, which, n] {
            MainWindow &w = *w_;
            Menu *const menu[] = {&w.mnuFile, &w.mnuEdit, &w.mnuOptions, &w.mnuHelp};
            if (!canChoose(*menu[which], n))
                return QString(); // a user cannot click it: nothing happens
            switch (which) {
            case 0: w.fileMenuClick(int(n)); break;
            case 1: w.editMenuClick(int(n)); break;
            case 2: w.optionsMenuClick(int(n)); break;
            default: w.helpMenuClick(int(n)); break;
            }
            return QString();
        });
    }
    if (action == u"shortcut") {
        const QString keys = shortcutSequence(arg);
        if (keys.isEmpty())
            return Step::invalid(QStringLiteral("shortcut needs ctrl+s, ctrl+q, ctrl+c, ctrl+a, ctrl+f or f3"));
        return Step::of(K::Window, [this, keys] {
            w_->shortcut(keys);
            return QString();
        });
    }
    if (action == u"click") {
        const auto k = parseInteger(arg);
        if (!k || *k < 0 || *k >= kLinkButtons)
            return Step::invalid(QStringLiteral("click needs a link button number 0 to 159"));
        const int index = int(*k);
        return Step::of(K::Window, [this, index] {
            w_->linkButtonClick(index);
            return QString();
        });
    }
    if (action == u"main")
        return noArgument([](MainWindow &w) { w.mainClick(); });
    if (action == u"back")
        return noArgument([](MainWindow &w) { w.backClick(); });
    if (action == u"forward")
        return noArgument([](MainWindow &w) { w.forwardClick(); });
    if (action == u"scroll") {
        const auto n = parseInteger(arg);
        if (!n)
            return Step::invalid(QStringLiteral("scroll needs a position"));
        const int position = clampToInt(*n); // the bar clamps it further
        return Step::of(K::Window, [this, position] {
            w_->sb.setValue(position);
            return QString();
        });
    }
    if (action == u"key") {
        const auto pair = splitPair(arg);
        const auto code = pair ? parseInt(pair->second) : std::nullopt;
        const QString where = pair ? pair->first : QString();
        if (!code || (where != u"tb" && where != u"window" && where != u"search"))
            return Step::invalid(QStringLiteral("key needs tb|window|search and a key code"));
        const int c = *code;
        if (where == u"tb")
            return Step::of(K::Window, [this, c] {
                w_->tbKeyDown(c);
                return QString();
            });
        if (where == u"window")
            return Step::of(K::Window, [this, c] {
                w_->formKeyDown(c);
                return QString();
            });
        return Step::of(K::Window, whileFindOpen([c](MainWindow &w) { w.findSearchKeyDown(c); }));
    }
    if (action == u"mouseup") {
        const auto pair = splitPair(arg);
        const auto button = pair ? parseInt(pair->second) : std::nullopt;
        if (!button || pair->first != u"tb")
            return Step::invalid(QStringLiteral("mouseup needs tb and a button number"));
        const int b = *button;
        return Step::of(K::Window, [this, b] {
            w_->tbMouseUp(b);
            return QString();
        });
    }
    if (action == u"select") {
        const auto pair = splitPair(arg);
        const auto start = pair ? parseInteger(pair->first) : std::nullopt;
        const auto length = pair ? parseInteger(pair->second) : std::nullopt;
        if (!start || !length)
            return Step::invalid(QStringLiteral("select needs a start and a length"));
        const qint64 s = *start, l = *length;
        return Step::of(K::Window, [this, s, l] {
            w_->tb.setSelStart(s); // the text box clamps both
            w_->tb.setSelLength(l);
            return QString();
        });
    }
    if (action == u"type")
        return Step::of(K::Window, whileFindOpen([arg](MainWindow &w) { w.findDialog.searchbox.setText(arg); }));
    if (action == u"findbutton" || action == u"findcancel") {
        if (!arg.isEmpty())
            return Step::invalid(action + QStringLiteral(" takes no argument"));
        if (action == u"findbutton")
            return Step::of(K::Window, whileFindOpen([](MainWindow &w) { w.findButtonClick(); }));
        return Step::of(K::Window, whileFindOpen([](MainWindow &w) { w.findCancelClick(); }));
    }
    if (action == u"close") {
        if (arg == u"main")
            return Step::of(K::Window, [this] {
                w_->unload();
                return QString();
            });
        if (arg == u"find")
            return Step::of(K::Window, whileFindOpen([](MainWindow &w) { w.findClosed(); }));
        if (arg == u"about")
            return Step::of(K::Window, [this] {
                if (!w_->aboutWindow.open)
                    return QStringLiteral("the About window is not open");
                w_->aboutClosed();
                return QString();
            });
        if (arg == u"help")
            return Step::of(K::Window, [this] {
                if (!w_->helpWindow.open)
                    return QStringLiteral("the Help window is not open");
                w_->helpClosed();
                return QString();
            });
        return Step::invalid(QStringLiteral("close needs main, find, about or help"));
    }
    return Step::invalid(QStringLiteral("unknown action \"%1\"").arg(action));
}

} // namespace glimmet
