// The menus' item names against their tables: each name stands for the
// item at its place, and each enum covers its whole menu.
#include "app/MenuItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace glimmet {
namespace {

struct Named {
    int index;
    const char *caption;
};

struct MenuCase {
    const char *name;
    Menu menu;
    int items;
    std::vector<Named> named;
};

// Fault guarded: an item put into a table without its name, or a name in
// the wrong place, sends every later click to the wrong command.
TEST(MenuItems, EachNameIsTheItemAtItsPlace)
{
    const MenuCase cases[] = {
        {"file", makeFileMenu(), kFileItems,
         {{int(FileItem::NewTextFile), "New text file"}, {int(FileItem::Separator1), "-"},
          {int(FileItem::Open), "Open..."}, {int(FileItem::Save), "Save"}, {int(FileItem::SaveAs), "Save As"},
          {int(FileItem::Separator2), "-"}, {int(FileItem::Print), "Print"},
          {int(FileItem::PrintSetup), "Print Setup"}, {int(FileItem::Separator3), "-"},
          {int(FileItem::Quit), "Quit"}}},
        {"edit", makeEditMenu(), kEditItems,
         {{int(EditItem::CopyAsText), "Copy as text"}, {int(EditItem::SelectAll), "Select all"},
          {int(EditItem::Separator1), "-"}, {int(EditItem::Find), "Find"},
          {int(EditItem::FindNext), "Find Next"}}},
        {"options", makeOptionsMenu(), kOptionsItems,
         {{int(OptionsItem::TextOnly), "1 Text Only"}, {int(OptionsItem::Binary), "2 Binary (fixed line length)"},
          {int(OptionsItem::Hex), "3 Hex"}, {int(OptionsItem::ImageMultimedia), "4 Image/Multimedia"},
          {int(OptionsItem::Separator1), "-"}, {int(OptionsItem::AnsiCharset), "ANSI (Windows charset)"},
          {int(OptionsItem::AsciiCharset), "ASCII (DOS charset)"},
          {int(OptionsItem::VariableWidth), "Variable char width"}, {int(OptionsItem::Separator2), "-"},
          {int(OptionsItem::WrapText), "Wrap Text"}, {int(OptionsItem::FitImage), "Fit image to window"},
          {int(OptionsItem::Separator3), "-"}, {int(OptionsItem::Configure), "Configure"},
          {int(OptionsItem::Separator4), "-"}, {int(OptionsItem::SaveWindowPosition), "Save window position"},
          {int(OptionsItem::SaveWindowSize), "Save window size"},
          {int(OptionsItem::StyledPages), "Styled guide pages"}}},
        {"help", makeHelpMenu(), kHelpItems,
         {{int(HelpItem::About), "&About"}, {int(HelpItem::Separator1), "-"}, {int(HelpItem::Help), "Help"},
          {int(HelpItem::UserGuide), "User guide"}}},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.menu.count(), c.items);
        ASSERT_EQ(int(c.named.size()), c.items);
        for (const Named &n : c.named)
            EXPECT_EQ(c.menu.item(n.index).caption(), QLatin1String(n.caption)) << n.index;
    }
}

} // namespace
} // namespace glimmet
