#include "tools/ViewOptions.h"

#include "app/MainWindowModel.h"

#include <cmath>

namespace glimmet {

namespace {

struct FontSet {
    const char16_t *name;
    bool bold;
    int size;
    int charset;
};

// ANSI, ASCII and Variable char width.
constexpr FontSet kWindowsSet{u"Fixedsys", false, 9, 0};
constexpr FontSet kDosSet{u"Terminal", true, 9, 255};
constexpr FontSet kProportionalSet{u"System", true, 12, 0};

// The menu's order of assignment: name, bold, size, character set.
void applyFontSet(TextBox &tb, const FontSet &set)
{
    tb.setFontName(QString::fromUtf16(set.name));
    tb.setFontBold(set.bold);
    tb.setFontSize(set.size);
    tb.setFontCharset(set.charset);
}

// The box shows the whole text: a text still being indexed is completed
// first (cancelled, the box shows the part that is known).
void showFixedBox(MainWindowModel &w)
{
    w.tb.setVisible(false);
    w.tb.ensureIndexed();
    w.Label2.setCaption(w.tb.text());
    w.Label2.setVisible(true);
}

void setWrapMargin(MainWindowModel &w)
{
    if (const std::optional<float> margin = wrapMargin(w))
        w.tb.setRightMargin(*margin);
}

void toggleWrap(MainWindowModel &w)
{
    MenuItem &item = w.mnuOptions.item(OptionsItem::WrapText);
    if (item.checked()) {
        w.tb.setRightMargin(kNoWrapMargin);
        item.setChecked(false);
    } else {
        setWrapMargin(w);
        item.setChecked(true);
    }
}

// The picture control takes the text box's size, which the layout keeps at
// the document area's even while tb is hidden.
void toggleStretch(MainWindowModel &w)
{
    MenuItem &item = w.mnuOptions.item(OptionsItem::FitImage);
    const bool stretch = !item.checked();
    item.setChecked(stretch);
    w.Image1.setStretch(stretch);
    w.Image1.setWidth(w.tb.width());
    w.Image1.setHeight(w.tb.height());
}

} // namespace

std::optional<float> wrapMargin(const MainWindowModel &w)
{
    // Single precision throughout: the product is rounded to single, and the
    // quotient, formed in double and rounded once to single, is the correctly
    // rounded single-precision quotient.
    const float product = w.window.width() * 95.0f;
    if (!std::isfinite(product))
        return std::nullopt;
    return float(double(product) / 100.0);
}

void optionsMenuCommand(MainWindowModel &w, OptionsItem item)
{
    switch (item) {
    case OptionsItem::Binary:
        showFixedBox(w);
        break;
    case OptionsItem::AnsiCharset:
        applyFontSet(w.tb, kWindowsSet);
        break;
    case OptionsItem::AsciiCharset:
        applyFontSet(w.tb, kDosSet);
        break;
    case OptionsItem::VariableWidth:
        applyFontSet(w.tb, kProportionalSet);
        break;
    case OptionsItem::WrapText:
        toggleWrap(w);
        break;
    case OptionsItem::FitImage:
        toggleStretch(w);
        break;
    case OptionsItem::SaveWindowPosition:
        w.SaveWindowPosition();
        break;
    case OptionsItem::SaveWindowSize:
        w.SaveWindowSize();
        break;
    default:
        break;
    }
}

void applyStartupTextStyle(MainWindowModel &w)
{
    // Start-up order: name, size, character set, bold.
    w.tb.setFontName(QStringLiteral("Fixedsys"));
    w.tb.setFontSize(9);
    w.tb.setFontCharset(0);
    w.tb.setFontBold(false);
    setWrapMargin(w);
}

} // namespace glimmet
