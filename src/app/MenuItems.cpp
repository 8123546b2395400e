#include "app/MenuItems.h"

namespace glimmet {

Menu makeFileMenu()
{
    return Menu(QStringLiteral("&File"),
                {MenuItem(QStringLiteral("New text file")), MenuItem(QStringLiteral("-")),
                 MenuItem(QStringLiteral("Open...")), MenuItem(QStringLiteral("Save"), QStringLiteral("Ctrl+S")),
                 MenuItem(QStringLiteral("Save As")), MenuItem(QStringLiteral("-")),
                 MenuItem(QStringLiteral("Print")), MenuItem(QStringLiteral("Print Setup")),
                 MenuItem(QStringLiteral("-")), MenuItem(QStringLiteral("Quit"), QStringLiteral("Ctrl+Q"))});
}

Menu makeEditMenu()
{
    return Menu(QStringLiteral("Edit"),
                {MenuItem(QStringLiteral("Copy as text"), QStringLiteral("Ctrl+C")),
                 MenuItem(QStringLiteral("Select all"), QStringLiteral("Ctrl+A")), MenuItem(QStringLiteral("-")),
                 MenuItem(QStringLiteral("Find"), QStringLiteral("Ctrl+F")),
                 MenuItem(QStringLiteral("Find Next"), QStringLiteral("F3"))});
}

Menu makeOptionsMenu()
{
    using O = OptionsItem;
    Menu m(QStringLiteral("Options"),
           {MenuItem(QStringLiteral("1 Text Only")), MenuItem(QStringLiteral("2 Binary (fixed line length)")),
            MenuItem(QStringLiteral("3 Hex")), MenuItem(QStringLiteral("4 Image/Multimedia")),
            MenuItem(QStringLiteral("-")), MenuItem(QStringLiteral("ANSI (Windows charset)")),
            MenuItem(QStringLiteral("ASCII (DOS charset)")), MenuItem(QStringLiteral("Variable char width")),
            MenuItem(QStringLiteral("-")), MenuItem(QStringLiteral("Wrap Text")),
            MenuItem(QStringLiteral("Fit image to window")), MenuItem(QStringLiteral("-")),
            MenuItem(QStringLiteral("Configure")), MenuItem(QStringLiteral("-")),
            MenuItem(QStringLiteral("Save window position")), MenuItem(QStringLiteral("Save window size")),
            MenuItem(QStringLiteral("Styled guide pages"))});
    m.item(O::TextOnly).setChecked(true);
    m.item(O::Hex).setEnabled(false);
    m.item(O::ImageMultimedia).setVisible(false);
    m.item(O::ImageMultimedia).setEnabled(false);
    m.item(O::AnsiCharset).setChecked(true);
    m.item(O::WrapText).setChecked(true);
    m.item(O::FitImage).setVisible(false);
    m.item(O::Configure).setEnabled(false);
    m.item(O::StyledPages).setCheckable(true);
    return m;
}

Menu makeHelpMenu()
{
    return Menu(QStringLiteral("Help"),
                {MenuItem(QStringLiteral("&About")), MenuItem(QStringLiteral("-")), MenuItem(QStringLiteral("Help")),
                 MenuItem(QStringLiteral("User guide"), QStringLiteral("F1"))});
}

} // namespace glimmet
