// MainWindow: the viewer's one main window, on top of its model.
//
// The state (the state record, the link slots, the controls, the menu
// tables, the secondary windows' models) is MainWindowModel's, which the
// handlers work on. MainWindow adds the event dispatch: each event and
// operation forwards to its handler in app/, page/ or tools/, and the
// controls' own events are wired to it. Steps run in order; a step that
// fails (a refused size, a text that is not a number, a failed platform
// call) is skipped and the next one runs. Nothing here shows anything: that
// goes through the platform.
#pragma once

#include "app/MainWindowModel.h"

#include <QString>

namespace glimmet {

class MainWindow final : public MainWindowModel {
public:
    explicit MainWindow(Platform &platform);
    ~MainWindow() override;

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
    void mainClick() override; // Command4
    void backClick();          // Command1
    void forwardClick();       // Command2
    // A styled page's link `index` and navigation button.
    void styledLinkClick(int index);
    void styledNavClick(StyledNavButton button);
    // A file dropped on the window: opened as File > Open opens a chosen one.
    void fileDropped(const QString &path);
    // The window became the active one (the user comes back to it): the
    // file under the text is checked (checkTextSource).
    void windowActivated();
    // Find dialog events.
    void findButtonClick() override;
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
    void ReadSelLink() override;
    void ClearContents() override;
    void UpdateScroller() override;
    void ResizeGuideStuff() override;
    void RestorePlacement() override;
    void ApplyStartupTextStyle() override;
    void FindFromTop() override;
    void FindNext() override;
    void SaveWindowPosition() override;
    void SaveWindowSize() override;
    void NewTextFile() override;
    void EndByUser() override;
    void OpenPath(const QString &path) override;
};

} // namespace glimmet
