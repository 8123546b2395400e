// MainWindowModel: the main window's state, below every handler.
//
// It owns the state record, the 160 link slots, the controls that serve as
// variables, the menu tables and the models of every view and secondary
// window. The handlers of app/, page/ and tools/ work on it; it includes no
// handler. The operations and the few events a handler runs in the middle
// of its own steps are declared here and carried out by the window on top
// (MainWindow), which knows every handler: so a handler reaches another
// folder's handler only through this model, never through its header.
//
// Counts, indices and page positions are 16-bit signed unless noted; sizes
// and positions are twips. Nothing here shows anything: that goes through
// the platform.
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

class MainWindowModel {
    // The history and the secondary windows' models are owned here and held
    // apart, so that this header needs only their names; the public
    // references below are bound to them (declared first: made first).
    std::unique_ptr<History> history_;
    std::unique_ptr<FindDialogModel> findDialog_;
    std::unique_ptr<AboutWindowModel> aboutWindow_;
    std::unique_ptr<HelpWindowModel> helpWindow_;

public:
    // The controls with their design values; `platform` must outlive it.
    explicit MainWindowModel(Platform &platform);
    MainWindowModel(const MainWindowModel &) = delete;
    MainWindowModel &operator=(const MainWindowModel &) = delete;
    virtual ~MainWindowModel();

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
    // Ends the program at once, asking nothing: closes the secondary
    // windows and ends the platform's program; a second call does nothing.
    // The user's ways of ending it ask first when the text holds an unsaved
    // change (EndByUser).
    void endProgram();

    // --- Operations, each run to its end before its caller goes on ---
    virtual void ReadSelLink() = 0;
    virtual void ClearContents() = 0;
    virtual void UpdateScroller() = 0;
    virtual void ResizeGuideStuff() = 0;
    virtual void RestorePlacement() = 0;
    virtual void ApplyStartupTextStyle() = 0;
    virtual void FindFromTop() = 0;
    virtual void FindNext() = 0;
    virtual void SaveWindowPosition() = 0;
    virtual void SaveWindowSize() = 0;
    virtual void NewTextFile() = 0; // the File command, also run by a node search's give-up
    // Opens `path` as File > Open opens a chosen one (a drop, the user guide).
    virtual void OpenPath(const QString &path) = 0;
    // The user ends the program (Quit, Esc, the right mouse button, closing
    // the window): asks first when the text holds an unsaved change.
    virtual void EndByUser() = 0;

    // --- Events a handler runs as the user would ---
    virtual void mainClick() = 0;       // Command4: opening a guide presses it
    virtual void findButtonClick() = 0; // Enter in the search box presses it

private:
    bool ended_ = false;
};

} // namespace glimmet
