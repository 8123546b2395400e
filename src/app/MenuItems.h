// The four menus of the main window: each menu's item array as a table, and
// an enum that names every item by its place in that table.
//
// A value of an enum is the item's index in its menu, the number a menu
// click passes to the menu's handler; the order of each enum is the order of
// its table. Separators are named too, so that every index has a name.
// makeFileMenu() and the others build the tables with the captions,
// shortcuts and initial states the window is designed with.
#pragma once

#include "app/Controls.h"

namespace glimmet {

enum class FileItem {
    NewTextFile,
    Separator1,
    Open,
    Save, // Ctrl+S
    SaveAs,
    Separator2,
    Print,
    PrintSetup,
    Separator3,
    Quit, // Ctrl+Q
};

enum class EditItem {
    CopyAsText, // Ctrl+C
    SelectAll,  // Ctrl+A
    Separator1,
    Find,     // Ctrl+F
    FindNext, // F3
};

enum class OptionsItem {
    TextOnly,
    Binary,
    Hex,
    ImageMultimedia,
    Separator1,
    AnsiCharset,
    AsciiCharset,
    VariableWidth,
    Separator2,
    WrapText,
    FitImage,
    Separator3,
    Configure,
    Separator4,
    SaveWindowPosition,
    SaveWindowSize,
    StyledPages, // checkable; shown and enabled in every view
};

enum class HelpItem {
    About,
    Separator1,
    Help,
    UserGuide, // F1
};

// The number of items of each menu.
constexpr int kFileItems = int(FileItem::Quit) + 1;
constexpr int kEditItems = int(EditItem::FindNext) + 1;
constexpr int kOptionsItems = int(OptionsItem::StyledPages) + 1;
constexpr int kHelpItems = int(HelpItem::UserGuide) + 1;

// The menus as designed, each with all of its items ("-" a separator).
Menu makeFileMenu();
Menu makeEditMenu();
Menu makeOptionsMenu(); // Text Only, ANSI and Wrap Text checked; Hex and
                        // Configure disabled; Image/Multimedia hidden and
                        // disabled; Fit image to window hidden; Styled
                        // guide pages checkable
Menu makeHelpMenu(); // User guide enabled; the window disables it when
                     // the program has no user guide

} // namespace glimmet
