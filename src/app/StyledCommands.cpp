#include "app/StyledCommands.h"

#include "app/DocumentViews.h"
#include "app/MainWindowModel.h"
#include "app/SaveReport.h"
#include "app/Titles.h"
#include "guide/GuideFormat.h"
#include "page/History.h"
#include "tools/ToolWindows.h"

namespace glimmet {

const QString kStyledSettingFile = QStringLiteral("styledpages.cfg");
const QString kNeverRunsCommands = QStringLiteral("Glimmet never runs commands from a guide: ");

namespace {

using guide::StyledKind;
using guide::StyledLinkKind;
using guide::StyledPage;

// --- The setting ---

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

void writeSetting(MainWindowModel &w)
{
    const QString path = w.vars.AppPath + kStyledSettingFile;
    // The folder may be a per-user one that does not exist yet.
    w.platform.store.makeFolders(w.vars.AppPath);
    reportSave(w, path, w.platform.store.replace(path, w.styled.on() ? QByteArray("1") : QByteArray("0")));
}

// --- Showing a page ---

// A page to show, with the decoded picture of a picture page.
struct Shown {
    std::shared_ptr<const StyledPage> page;
    std::shared_ptr<const Picture> picture;
    bool tooLarge = false; // no page: the file is too large to show whole
};

// `file` shown whole: a picture when the picture loader decodes it (it
// tells a picture by its content), else its text; no page when neither.
Shown wholeFile(MainWindowModel &w, const QString &file)
{
    if (std::shared_ptr<const Picture> picture = w.platform.pictures.load(file)) {
        auto page = std::make_shared<StyledPage>();
        page->kind = StyledKind::Picture;
        page->file = file;
        return {std::move(page), std::move(picture)};
    }
    TextFile::ReadFailure failure = TextFile::ReadFailure::Unreadable;
    std::shared_ptr<const StyledPage> page = w.styled.source().textPage(file, &failure);
    const bool tooLarge = !page && failure == TextFile::ReadFailure::TooLarge;
    return {std::move(page), nullptr, tooLarge};
}

// The page a history entry names: a node, or (no node, and no guide) the
// file whole.
Shown pageOf(MainWindowModel &w, const StyledEntry &entry)
{
    if (entry.node.isEmpty() && !w.styled.source().isGuide(entry.file))
        return wholeFile(w, entry.file);
    return {w.styled.source().nodePage(entry.file, entry.node, entry.line), nullptr};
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

// Every button shows; each is enabled when it has somewhere to go.
void updateNav(StyledPages &s)
{
    const StyledPage &page = *s.view.page();
    for (int i = 0; i < kStyledNavButtons; ++i) {
        const StyledNavButton b = StyledNavButton(i);
        bool enabled = navTarget(page, b).has_value();
        if (b == StyledNavButton::Retrace)
            enabled = s.history().hasBefore();
        else if (b == StyledNavButton::Forward)
            enabled = s.history().hasAfter();
        s.nav[size_t(i)].setEnabled(enabled);
        s.nav[size_t(i)].setVisible(true);
    }
}

void display(MainWindowModel &w, Shown shown)
{
    const StyledPage &page = *shown.page;
    const QString title = page.kind == StyledKind::Node
                              ? guidePageTitle(w.platform.program, page.file, page.title)
                              : documentTitle(w.platform.program, page.file);
    w.styled.view.show(std::move(shown.page), std::move(shown.picture));
    w.styled.view.setVisible(true);
    w.mnuEdit.holdVisible(true);
    w.window.holdCaption(title);
    updateNav(w.styled);
}

// Shows the page of `entry` and adds it to the history; false, and nothing
// changed, when it cannot be shown.
bool showNew(MainWindowModel &w, const StyledEntry &entry)
{
    Shown shown = pageOf(w, entry);
    if (!shown.page)
        return false;
    // The history keeps the node's name as the page writes it.
    w.styled.history().add(StyledEntry{shown.page->file, shown.page->node, shown.page->line});
    display(w, std::move(shown));
    return true;
}

// Where a link or a navigation button goes; what cannot be shown says why.
void showTarget(MainWindowModel &w, const guide::StyledTarget &target, int line)
{
    if (target.wholeFile) {
        Shown shown = wholeFile(w, target.file);
        if (!shown.page) {
            // Said as a document too large for the text box is.
            const QString why = shown.tooLarge ? kTooLargeToOpen : QStringLiteral("File does not exist: ");
            w.platform.messages.show(why + target.file);
            return;
        }
        w.styled.history().add(StyledEntry{target.file, QString(), 0});
        display(w, std::move(shown));
        return;
    }
    if (!showNew(w, StyledEntry{target.file, target.node, line}))
        w.platform.messages.show(QStringLiteral("Link does not exist!"));
}

// Retrace and Forward: shows history entry `position` and makes it current.
void moveTo(MainWindowModel &w, int position)
{
    if (position < 0 || position >= w.styled.history().count())
        return;
    Shown shown = pageOf(w, w.styled.history().entry(position));
    if (!shown.page)
        return; // an entry that cannot be shown any more: nothing moves
    w.styled.history().setPosition(position);
    display(w, std::move(shown));
}

// A match in the node on view only selects; in another node it shows that
// node from its top (a history entry) with the match selected.
void applyMatch(MainWindowModel &w, const std::optional<StyledMatch> &match)
{
    if (!match)
        return;
    const std::shared_ptr<const StyledPage> page = w.styled.view.page();
    if (match->node != page->node && !showNew(w, StyledEntry{page->file, match->node, 0}))
        return;
    w.styled.view.setSelection(match->start, match->length);
}

// --- Switching between the plain page and the styled one ---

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

// Whether the plain side shows a node of the guide it opened.
bool plainShowsGuideNode(const MainWindowModel &w)
{
    return w.Label1.visible() && !w.state.guidefile.isEmpty();
}

// Switched on: the node the plain page shows, in the guide it opened; or,
// in the text view, the main node of the file it holds when that is a guide.
void showFromPlain(MainWindowModel &w)
{
    if (plainShowsGuideNode(w)) {
        const QString name = plainNodeName(w.List1.current());
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            showNew(w, StyledEntry{w.state.guidefile, name, 0});
        return;
    }
    if (w.tb.visible() && w.styled.source().isGuide(w.vars.thefilename))
        showNew(w, StyledEntry{w.vars.thefilename, QString(), 0});
}

// Switched off on a node of the guide the plain page opened: the plain page
// goes to that node, as a link of its own would, unless it shows it already.
void showOnPlain(MainWindowModel &w, const StyledPage &page)
{
    if (page.kind != StyledKind::Node || page.file != w.state.guidefile || !plainShowsGuideNode(w))
        return;
    if (guide::equalsIgnoringCase(plainNodeName(w.List1.current()), page.node))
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

} // namespace

void restoreStyledSetting(MainWindowModel &w)
{
    w.styled.setOn(settingFileSaysOn(w.platform.store, w.vars.AppPath + kStyledSettingFile));
    w.mnuOptions.item(OptionsItem::StyledPages).setChecked(w.styled.on());
}

void toggleStyledPages(MainWindowModel &w)
{
    w.styled.setOn(!w.styled.on());
    w.mnuOptions.item(OptionsItem::StyledPages).setChecked(w.styled.on());
    writeSetting(w);
    if (w.styled.on()) {
        showFromPlain(w);
        return;
    }
    if (!w.styled.onView())
        return;
    const std::shared_ptr<const StyledPage> page = w.styled.view.page();
    leaveStyledPage(w);
    showOnPlain(w, *page);
}

void styledDocumentOpened(MainWindowModel &w, const QString &path)
{
    if (w.styled.on() && w.styled.source().isGuide(path)) {
        showNew(w, StyledEntry{path, QString(), 0});
        return;
    }
    leaveStyledPage(w);
}

void leaveStyledPage(MainWindowModel &w)
{
    if (!w.styled.onView())
        return;
    w.styled.view.setVisible(false);
    for (Button &b : w.styled.nav)
        b.setVisible(false);
    w.mnuEdit.releaseVisible();
    w.window.releaseCaption();
}

void followStyledLink(MainWindowModel &w, int link)
{
    if (!w.styled.onView() || link < 0 || size_t(link) >= w.styled.view.page()->links.size())
        return;
    const guide::StyledLink &l = w.styled.view.page()->links[size_t(link)];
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
}

void navigateStyledPage(MainWindowModel &w, StyledNavButton button)
{
    if (!w.styled.onView() || !w.styled.navButton(button).enabled())
        return;
    switch (button) {
    case StyledNavButton::Retrace:
        moveTo(w, w.styled.history().position() - 1);
        return;
    case StyledNavButton::Forward:
        moveTo(w, w.styled.history().position() + 1);
        return;
    default:
        break;
    }
    const std::optional<guide::StyledTarget> target = navTarget(*w.styled.view.page(), button);
    if (target)
        showTarget(w, *target, 0);
}

void styledEditCommand(MainWindowModel &w, EditItem item)
{
    if (!w.styled.onView())
        return;
    StyledPageModel &view = w.styled.view;
    // Held here: a match in another node shows that node in its place.
    const std::shared_ptr<const StyledPage> page = view.page();
    switch (item) {
    case EditItem::CopyAsText:
        w.platform.clipboard.setText(page->shownText().mid(view.selectionStart(), view.selectionLength()));
        break;
    case EditItem::SelectAll:
        view.setSelection(0, view.textLength());
        break;
    case EditItem::FindNext:
        if (page->kind == StyledKind::Node)
            applyMatch(w, w.styled.finder().findNext(w.styled.source(), page->file, page->node));
        break;
    default:
        break;
    }
}

void styledFindFromTop(MainWindowModel &w)
{
    if (!w.styled.onView() || w.styled.view.page()->kind != StyledKind::Node)
        return;
    const std::shared_ptr<const StyledPage> page = w.styled.view.page();
    const QString text = w.findDialog.searchbox.text();
    applyMatch(w, w.styled.finder().findFromTop(w.styled.source(), page->file, page->node, text));
}

} // namespace glimmet
