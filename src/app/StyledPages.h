// StyledPages: styled guide pages, the second way to show a guide.
//
// Holds the setting (Options > Styled guide pages, kept in AppPath +
// "styledpages.cfg" as "1" or "0"), the page control, the eight buttons the
// navigation bar shows on a styled page, the styled history and the styled
// Find. While a styled page is on view it takes the place of the plain page
// (a binding hides the page label, its buttons, its scroll bar and the text
// box under it), holds the window's caption and shows the Edit menu; the
// plain page's controls, fields and history stay as the plain side leaves
// them, and its own actions go on acting on it unseen.
//
// With the setting on, a file whose first line begins with "@database" is a
// guide whatever its name: started, opened, dropped or reached by a link it
// shows as a styled page. Every page shown goes into the styled history,
// except by Retrace and Forward, which move in it.
#pragma once

#include "app/Controls.h"
#include "app/MenuItems.h"
#include "app/StyledPageModel.h"
#include "app/StyledSource.h"
#include "page/StyledHistory.h"
#include "tools/StyledFind.h"

#include <array>
#include <memory>

namespace glimmet {

class MainWindow;

// The navigation bar's buttons on a styled page, in their order.
enum class StyledNavButton { Contents, Index, Help, Retrace, Prev, Next, Main, Forward };
constexpr int kStyledNavButtons = int(StyledNavButton::Forward) + 1;

// The setting's file in AppPath.
extern const QString kStyledSettingFile;
// Shown, followed by the command, for a system, rx or rxs link.
extern const QString kNeverRunsCommands;

class StyledPages {
public:
    explicit StyledPages(std::unique_ptr<StyledSource> source);
    ~StyledPages();
    StyledPages(const StyledPages &) = delete;
    StyledPages &operator=(const StyledPages &) = delete;

    // Whether the setting is on.
    bool on() const { return on_; }
    // Whether a styled page is on view.
    bool onView() const { return view.visible(); }

    StyledPageModel view;
    // Contents, Index, Help, Retrace, Browse <, Browse >, Main, Forward:
    // shown while a styled page is, each enabled when it has a target.
    std::array<Button, kStyledNavButtons> nav;
    Button &navButton(StyledNavButton b) { return nav[size_t(b)]; }
    const Button &navButton(StyledNavButton b) const { return nav[size_t(b)]; }

    const StyledHistory &history() const { return history_; }
    const StyledFind &finder() const { return find_; }
    StyledSource &source() { return *source_; }
    // Puts another source in place (a test's guides).
    void setSource(std::unique_ptr<StyledSource> source) { source_ = std::move(source); }

    // --- The window's handlers ---
    // At startup, right after the placement files: "1" in the setting's file
    // is on; anything else, or no file, is off. Sets the item's check mark.
    void restoreSetting(MainWindow &w);
    // The Options item: flips the setting and writes its file (a failed
    // write shows the failed-save message). Switched on, the node the plain
    // page shows of the guide it opened comes up styled (in the text view:
    // the main node of the file held, when that is a guide); switched off
    // on a node of that guide, the plain page goes to the same node. Any
    // other page: the plain page shows what it showed before.
    void toggle(MainWindow &w);
    // A document was started, opened or dropped and the plain side has
    // shown it: with the setting on, a guide (by content) shows its main
    // node styled; anything else ends the styled page.
    void documentOpened(MainWindow &w, const QString &path);
    // The plain side entered a text or picture view by a user's command: the
    // styled page (if any) goes and the window's own caption and menus show.
    void leave(MainWindow &w);
    // A click on link `link` of the page on view; false, and nothing done,
    // when no styled page is on view or it has no such link.
    bool followLink(MainWindow &w, int link);
    // A click on a navigation button; a disabled one does nothing.
    void navigate(MainWindow &w, StyledNavButton button);
    // An Edit menu command on the page on view: Copy as text, Select all,
    // Find (the Find dialog), Find Next.
    void editCommand(MainWindow &w, EditItem item);
    // The Find dialog's Find on the page on view: searches the whole guide
    // from the top of the node on view, then closes the dialog.
    void findFromTop(MainWindow &w);

private:
    struct Shown {
        std::shared_ptr<const guide::StyledPage> page;
        std::shared_ptr<const Picture> picture;
    };
    Shown pageOf(MainWindow &w, const StyledEntry &entry);
    Shown wholeFile(MainWindow &w, const QString &file);
    void display(MainWindow &w, Shown shown);
    bool showNew(MainWindow &w, const StyledEntry &entry);
    void showTarget(MainWindow &w, const guide::StyledTarget &target, int line);
    void moveTo(MainWindow &w, int position);
    void applyMatch(MainWindow &w, const std::optional<StyledMatch> &match);
    void updateNav();
    void writeSetting(MainWindow &w);
    void showFromPlain(MainWindow &w);
    void showOnPlain(MainWindow &w, const guide::StyledPage &page);

    std::unique_ptr<StyledSource> source_;
    bool on_ = false;
    StyledHistory history_;
    StyledFind find_;
};

} // namespace glimmet
