#include "app/StyledPages.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "app/Titles.h"
#include "guide/GuideFormat.h"
#include "guide/LetterCase.h"
#include "page/History.h"
#include "tools/FindCommand.h"
#include "tools/ToolWindows.h"

namespace glimmet {

const QString kStyledSettingFile = QStringLiteral("styledpages.cfg");
const QString kNeverRunsCommands = QStringLiteral("Glimmet never runs commands from a guide: ");

namespace {

using guide::StyledKind;
using guide::StyledLinkKind;
using guide::StyledPage;

// The buttons' captions and places in the navigation bar (twips).
constexpr const char16_t *kNavCaptions[kStyledNavButtons] = {
    u"Contents", u"Index", u"Help", u"Retrace", u"Browse <", u"Browse >", u"Main", u"Forward",
};
constexpr float kNavStep = 990;
constexpr float kNavTop = 75;
constexpr float kNavWidth = 975;
constexpr float kNavHeight = 285;

// The setting's file holds at most this much when it says "1".
constexpr qint64 kSettingReadLimit = 16;

bool settingFileSaysOn(FileStore &store, const QString &path)
{
    const std::unique_ptr<FileReader> reader = store.openRead(path);
    if (!reader)
        return false;
    QByteArray bytes;
    char buffer[kSettingReadLimit];
    for (;;) {
        qint64 count = 0;
        const FileReader::Status status = reader->read(buffer, kSettingReadLimit, count);
        if (status == FileReader::Status::Interrupted)
            continue;
        if (status != FileReader::Status::Data)
            return status == FileReader::Status::End && bytes == "1";
        bytes.append(buffer, int(count));
        if (bytes.size() > 1)
            return false;
    }
}

// The node a plain history reference names: after "@NODE ", the text
// inside a leading pair of double quotes, else the text up to a blank.
QString plainNodeName(const QString &reference)
{
    const QString prefix = QStringLiteral("@NODE ");
    if (!reference.startsWith(prefix))
        return QString();
    const QString target = reference.mid(prefix.size());
    if (target.startsWith(QLatin1Char('"'))) {
        const qsizetype close = target.indexOf(QLatin1Char('"'), 1);
        return close > 0 ? target.mid(1, close - 1) : target.mid(1);
    }
    const qsizetype blank = target.indexOf(QLatin1Char(' '));
    return blank < 0 ? target : target.left(blank);
}

bool sameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldUpper(a[i].unicode()) != foldUpper(b[i].unicode()))
            return false;
    return true;
}

// Whether the plain side shows a node of the guide it opened.
bool plainShowsGuideNode(const MainWindow &w)
{
    return w.Label1.visible() && !w.state.guidefile.isEmpty();
}

const std::optional<guide::StyledTarget> &navTarget(const StyledPage &page, StyledNavButton b)
{
    static const std::optional<guide::StyledTarget> none;
    switch (b) {
    case StyledNavButton::Contents: return page.nav.contents;
    case StyledNavButton::Index: return page.nav.index;
    case StyledNavButton::Help: return page.nav.help;
    case StyledNavButton::Prev: return page.nav.prev;
    case StyledNavButton::Next: return page.nav.next;
    case StyledNavButton::Main: return page.nav.main;
    default: return none;
    }
}

} // namespace

StyledPages::StyledPages(std::unique_ptr<StyledSource> source) : source_(std::move(source))
{
    for (int i = 0; i < kStyledNavButtons; ++i) {
        Button &b = nav[size_t(i)];
        b.setVisible(false);
        b.setCaption(QString::fromUtf16(kNavCaptions[i]));
        b.setLeft(kNavStep * float(i));
        b.setTop(kNavTop);
        b.setWidth(kNavWidth);
        b.setHeight(kNavHeight);
    }
}

StyledPages::~StyledPages() = default;

void StyledPages::restoreSetting(MainWindow &w)
{
    on_ = settingFileSaysOn(w.platform.store, w.vars.AppPath + kStyledSettingFile);
    w.mnuOptions.item(OptionsItem::StyledPages).setChecked(on_);
}

void StyledPages::writeSetting(MainWindow &w)
{
    const QString path = w.vars.AppPath + kStyledSettingFile;
    // The folder may be a per-user one that does not exist yet.
    w.platform.store.makeFolders(w.vars.AppPath);
    reportSave(w, path, w.platform.store.replace(path, on_ ? QByteArray("1") : QByteArray("0")));
}

void StyledPages::toggle(MainWindow &w)
{
    on_ = !on_;
    w.mnuOptions.item(OptionsItem::StyledPages).setChecked(on_);
    writeSetting(w);
    if (on_) {
        showFromPlain(w);
        return;
    }
    if (!onView())
        return;
    const std::shared_ptr<const StyledPage> page = view.page();
    leave(w);
    showOnPlain(w, *page);
}

// Switched on: the node the plain page shows, in the guide it opened; or,
// in the text view, the main node of the file it holds when that is a guide.
void StyledPages::showFromPlain(MainWindow &w)
{
    if (plainShowsGuideNode(w)) {
        const QString name = plainNodeName(w.List1.current());
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            showNew(w, StyledEntry{w.state.guidefile, name, 0});
        return;
    }
    if (w.tb.visible() && source_->isGuide(w.vars.thefilename))
        showNew(w, StyledEntry{w.vars.thefilename, QString(), 0});
}

// Switched off on a node of the guide the plain page opened: the plain page
// goes to that node, as a link of its own would, unless it shows it already.
void StyledPages::showOnPlain(MainWindow &w, const StyledPage &page)
{
    if (page.kind != StyledKind::Node || page.file != w.state.guidefile || !plainShowsGuideNode(w))
        return;
    if (sameName(plainNodeName(w.List1.current()), page.node))
        return;
    const QString reference = QStringLiteral("@NODE ") + page.node;
    const QString quoted = guide::quotedForm(reference);
    QString found;
    if (w.tb.find(reference, 0, TextBox::FindNoHighlight) != -1)
        found = reference;
    else if (w.tb.find(quoted, 0, TextBox::FindNoHighlight) != -1)
        found = quoted;
    if (found.isEmpty())
        return;
    w.List1.append(found);
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
}

void StyledPages::documentOpened(MainWindow &w, const QString &path)
{
    if (on_ && source_->isGuide(path)) {
        showNew(w, StyledEntry{path, QString(), 0});
        return;
    }
    leave(w);
}

void StyledPages::leave(MainWindow &w)
{
    if (!onView())
        return;
    view.setVisible(false);
    for (Button &b : nav)
        b.setVisible(false);
    w.mnuEdit.releaseVisible();
    w.window.releaseCaption();
}

StyledPages::Shown StyledPages::wholeFile(MainWindow &w, const QString &file)
{
    // A picture is told by its content, as the picture loader tells it.
    if (std::shared_ptr<const Picture> picture = w.platform.pictures.load(file)) {
        auto page = std::make_shared<StyledPage>();
        page->kind = StyledKind::Picture;
        page->file = file;
        return {std::move(page), std::move(picture)};
    }
    return {source_->textPage(file), nullptr};
}

StyledPages::Shown StyledPages::pageOf(MainWindow &w, const StyledEntry &entry)
{
    if (entry.node.isEmpty() && !source_->isGuide(entry.file))
        return wholeFile(w, entry.file);
    return {source_->nodePage(entry.file, entry.node, entry.line), nullptr};
}

void StyledPages::display(MainWindow &w, Shown shown)
{
    const StyledPage &page = *shown.page;
    const QString title = page.kind == StyledKind::Node
                              ? guidePageTitle(w.platform.program, page.file, page.title)
                              : documentTitle(w.platform.program, page.file);
    view.show(std::move(shown.page), std::move(shown.picture));
    view.setVisible(true);
    w.mnuEdit.holdVisible(true);
    w.window.holdCaption(title);
    updateNav();
}

// Shows the page of `entry` and adds it to the history; false, and nothing
// changed, when it cannot be shown.
bool StyledPages::showNew(MainWindow &w, const StyledEntry &entry)
{
    Shown shown = pageOf(w, entry);
    if (!shown.page)
        return false;
    // The history keeps the node's name as the page writes it.
    history_.add(StyledEntry{shown.page->file, shown.page->node, shown.page->line});
    display(w, std::move(shown));
    return true;
}

void StyledPages::showTarget(MainWindow &w, const guide::StyledTarget &target, int line)
{
    if (target.wholeFile) {
        Shown shown = wholeFile(w, target.file);
        if (!shown.page) {
            w.platform.messages.show(QStringLiteral("File does not exist: ") + target.file);
            return;
        }
        history_.add(StyledEntry{target.file, QString(), 0});
        display(w, std::move(shown));
        return;
    }
    if (!showNew(w, StyledEntry{target.file, target.node, line}))
        w.platform.messages.show(QStringLiteral("Link does not exist!"));
}

bool StyledPages::followLink(MainWindow &w, int link)
{
    if (!onView() || link < 0 || size_t(link) >= view.page()->links.size())
        return false;
    const guide::StyledLink &l = view.page()->links[size_t(link)];
    switch (l.kind) {
    case StyledLinkKind::Link:
        if (l.to)
            showTarget(w, *l.to, l.line);
        else
            w.platform.messages.show(l.failure.isEmpty() ? QStringLiteral("Link does not exist!") : l.failure);
        break;
    case StyledLinkKind::System:
    case StyledLinkKind::Rx:
    case StyledLinkKind::Rxs:
        w.platform.messages.show(kNeverRunsCommands + l.target);
        break;
    case StyledLinkKind::Beep:
        w.platform.program.bell();
        break;
    default: // close, quit and unknown links do nothing
        break;
    }
    return true;
}

void StyledPages::moveTo(MainWindow &w, int position)
{
    if (position < 0 || position >= history_.count())
        return;
    Shown shown = pageOf(w, history_.entry(position));
    if (!shown.page)
        return; // an entry that cannot be shown any more: nothing moves
    history_.setPosition(position);
    display(w, std::move(shown));
}

void StyledPages::navigate(MainWindow &w, StyledNavButton button)
{
    if (!onView() || !navButton(button).enabled())
        return;
    switch (button) {
    case StyledNavButton::Retrace:
        moveTo(w, history_.position() - 1);
        return;
    case StyledNavButton::Forward:
        moveTo(w, history_.position() + 1);
        return;
    default:
        break;
    }
    const std::optional<guide::StyledTarget> target = navTarget(*view.page(), button);
    if (target)
        showTarget(w, *target, 0);
}

void StyledPages::updateNav()
{
    const StyledPage &page = *view.page();
    for (int i = 0; i < kStyledNavButtons; ++i) {
        const StyledNavButton b = StyledNavButton(i);
        bool enabled = navTarget(page, b).has_value();
        if (b == StyledNavButton::Retrace)
            enabled = history_.hasBefore();
        else if (b == StyledNavButton::Forward)
            enabled = history_.hasAfter();
        nav[size_t(i)].setEnabled(enabled);
        nav[size_t(i)].setVisible(true);
    }
}

void StyledPages::editCommand(MainWindow &w, EditItem item)
{
    const QString text = view.page() ? view.page()->shownText() : QString();
    switch (item) {
    case EditItem::CopyAsText:
        w.platform.clipboard.setText(text.mid(view.selectionStart(), view.selectionLength()));
        break;
    case EditItem::SelectAll:
        view.setSelection(0, int(text.size()));
        break;
    case EditItem::Find:
        openFindDialog(w);
        break;
    case EditItem::FindNext:
        if (view.page()->kind == StyledKind::Node)
            applyMatch(w, find_.findNext(*source_, view.page()->file, view.page()->node));
        break;
    default:
        break;
    }
}

void StyledPages::findFromTop(MainWindow &w)
{
    const QString text = w.findDialog.searchbox.text();
    if (onView() && view.page()->kind == StyledKind::Node)
        applyMatch(w, find_.findFromTop(*source_, view.page()->file, view.page()->node, text));
    closeFindDialog(w);
}

// A match in the node on view only selects; in another node it shows that
// node from its top (a history entry) with the match selected.
void StyledPages::applyMatch(MainWindow &w, const std::optional<StyledMatch> &match)
{
    if (!match)
        return;
    if (match->node != view.page()->node && !showNew(w, StyledEntry{view.page()->file, match->node, 0}))
        return;
    view.setSelection(match->start, match->length);
}

} // namespace glimmet
