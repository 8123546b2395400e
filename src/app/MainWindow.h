// MainWindow: the viewer's one main window and all of its state.
//
// It owns the state record, the 160 link slots, the controls that serve as
// variables and the models of every view and secondary window. Each event
// and operation forwards to its handler in app/, page/ or tools/. Steps run
// in order; a step that fails (a refused size, a text that is not a number,
// a failed platform call) is skipped and the next one runs. Counts, indices
// and page positions are 16-bit signed unless noted; sizes and positions
// are twips. Nothing here shows anything: that goes through the platform.
#pragma once

#include "app/Controls.h"
#include "app/MenuItems.h"
#include "app/StyledPages.h"
#include "app/TextBox.h"
#include "guide/PageGeometry.h"
#include "platform/Platform.h"

#include <QString>

#include <array>
#include <memory>

namespace glimmet {

// One link button's slot: its node reference target and its top at scroll
// position 0 (twips, 32-bit so that every page line keeps its true top).
struct LinkSlot {
    QString target;
    qint32 top = 0;
    qint16 spare = 0;
};

// The state record, in its order. Starts with empty texts, zero numbers.
struct ViewerState {
    qint16 linkcount = 0;
    QString docfile;
    QString guidefile;
    QString guidedir;
    QString nodename;
    bool fso = false;                   // the file-system object was created
    std::unique_ptr<TextStream> guidestream;
    qint16 linecount = 0;
    bool nodeguard = false;             // true is the -1 of the design
    std::array<LinkSlot, kLinkButtons> linkslots;
};

// The hidden labels that serve as variables, held as their caption texts.
struct HiddenLabels {
    QString thefilename;
    QString AppPath;
    QString lastsearch;
    QString lastfound = QStringLiteral("0");
    QString vislines = QStringLiteral("0");
};

class History;
struct FindDialogModel;
struct AboutWindowModel;
struct HelpWindowModel;

class MainWindow {
    // The history and the secondary windows' models are owned here and held
    // apart, so that this header needs only their names; the public
    // references below are bound to them (declared first: made first).
    std::unique_ptr<History> history_;
    std::unique_ptr<FindDialogModel> findDialog_;
    std::unique_ptr<AboutWindowModel> aboutWindow_;
    std::unique_ptr<HelpWindowModel> helpWindow_;

public:
    explicit MainWindow(Platform &platform);
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;
    ~MainWindow();

    Platform &platform;

    ViewerState state;
    HiddenLabels vars;
    History &List1;

    // The window and its controls, with their design values.
    WindowModel window;
    TextBox tb;
    PageLabelModel Label1; // the rendered page, with the gaps of its lines with links
    Label Label2; // the fixed-box view
    ScrollBar sb;
    Frame Frame1;
    ImageControl Image1;
    ImageControl Image2; // always empty: assigning it clears Image1
    Frame Frame2;        // the navigation bar
    Button Command4;     // "Main"
    Button Command1;     // "Back"
    Button Command2;     // "Forward"
    std::array<Button, kLinkButtons> CmdBtn;
    Menu mnuFile;
    Menu mnuEdit;
    Menu mnuOptions;
    Menu mnuHelp;
    // Placement holders (hidden text boxes).
    TextBox leftpos, toppos, widthsize, heightsize;
    // Styled guide pages: their setting, page, navigation buttons and history.
    StyledPages styled;

    // The secondary windows.
    FindDialogModel &findDialog;
    AboutWindowModel &aboutWindow;
    HelpWindowModel &helpWindow;

    // Whether the program has ended; once true, no handler runs.
    bool ended() const { return ended_; }

    // --- Event handlers ---
    void load(const QString &commandLine); // the load handler, once
    void show();                           // first showing: runs the resize handler
    void resize();                         // the resize handler
    void unload();                         // the user closes the window (ended() tells whether it ended)
    void fileMenuClick(FileItem item);
    void editMenuClick(EditItem item);
    void optionsMenuClick(OptionsItem item);
    void helpMenuClick(HelpItem item);
    void formKeyDown(int keyCode);
    void tbKeyDown(int keyCode);
    void tbMouseUp(int button);
    void sbChange();
    void linkButtonClick(int index);
    void mainClick();    // Command4
    void backClick();    // Command1
    void forwardClick(); // Command2
    // A styled page's link `index` and navigation button.
    void styledLinkClick(int index);
    void styledNavClick(StyledNavButton button);
    // A file dropped on the window: opened as File > Open opens a chosen one.
    void fileDropped(const QString &path);
    // Find dialog events.
    void findButtonClick();
    void findCancelClick();
    void findSearchKeyDown(int keyCode);
    void findFormKeyDown(int keyCode);
    // The user closed a secondary window with its close box.
    void findClosed();
    void aboutClosed();
    void helpClosed();

    // A menu's shortcut key: acts only while the item (and its menu) is shown.
    // Returns whether an item took the key.
    bool shortcut(const QString &keySequence);

    // --- Operations ---
    void ReadSelLink();
    void ClearContents();
    void UpdateScroller();
    void ResizeGuideStuff();
    void RestorePlacement();
    void ApplyStartupTextStyle();
    void FindFromTop();
    void FindNext();
    void SaveWindowPosition();
    void SaveWindowSize();
    void NewTextFile(); // the File command, also run by a node search's give-up

    // Ends the program at once, asking nothing. The user's ways of ending
    // it ask first when the text holds an unsaved change (endByUser).
    void endProgram();

private:
    bool ended_ = false;
};

} // namespace glimmet
