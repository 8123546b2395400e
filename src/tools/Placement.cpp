#include "tools/Placement.h"

#include "app/MainWindowModel.h"
#include "app/SaveReport.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace glimmet {

namespace {

std::optional<double> parseIn(QLocale locale, const QString &text)
{
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Int(number(text)) as the single-precision value handed to the window;
// nothing when the text is not a number or the whole part does not fit.
std::optional<float> placementValue(const QString &text)
{
    const std::optional<double> v = placementNumber(text);
    if (!v)
        return std::nullopt;
    const double whole = std::floor(*v);
    if (std::fabs(whole) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(whole);
}

// A holder is emptied before its file is loaded: a failed load leaves an
// empty text, and so nothing to apply.
void readHolders(MainWindowModel &w, TextBox &first, const char *firstFile, TextBox &second,
                 const char *secondFile)
{
    first.setText(QString());
    second.setText(QString());
    first.loadFile(w.platform.store, w.vars.AppPath + QLatin1String(firstFile));
    second.loadFile(w.platform.store, w.vars.AppPath + QLatin1String(secondFile));
}

// Applies the holder's number with `set` when it holds one.
template <typename Setter>
void applyHolder(const TextBox &holder, Setter set)
{
    if (holder.text().isEmpty())
        return;
    if (const std::optional<float> v = placementValue(holder.text()))
        set(*v);
}

// Both holders take their values' texts, then each is written to its file.
void writeHolders(MainWindowModel &w, TextBox &first, float firstValue, const char *firstFile,
                  TextBox &second, float secondValue, const char *secondFile)
{
    first.setText(placementText(firstValue));
    second.setText(placementText(secondValue));
    // The folder may be a per-user one that does not exist yet.
    w.platform.store.makeFolders(w.vars.AppPath);
    const auto save = [&w](TextBox &holder, const char *file) {
        const QString path = w.vars.AppPath + QLatin1String(file);
        reportSave(w, path, holder.saveFile(w.platform.store, path));
    };
    save(first, firstFile);
    save(second, secondFile);
}

} // namespace

std::optional<double> placementNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (std::optional<double> v = parseIn(QLocale::c(), t))
        return v;
    const QLocale user = QLocale::system();
    if (user.decimalPoint() != QLatin1String("."))
        return parseIn(user, t);
    return std::nullopt;
}

QString placementText(float value)
{
    if (value == 0)
        value = 0; // no "-0"
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

void restorePlacement(MainWindowModel &w)
{
    QString folder = w.platform.program.folder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    w.vars.AppPath = folder;

    readHolders(w, w.leftpos, "leftpos.cfg", w.toppos, "toppos.cfg");
    applyHolder(w.leftpos, [&](float v) { w.window.setLeft(v); });
    applyHolder(w.toppos, [&](float v) { w.window.setTop(v); });

    readHolders(w, w.widthsize, "widthsize.cfg", w.heightsize, "heightsize.cfg");
    applyHolder(w.widthsize, [&](float v) { w.window.setWidth(v); });
    applyHolder(w.heightsize, [&](float v) { w.window.setHeight(v); });
}

void saveWindowPosition(MainWindowModel &w)
{
    writeHolders(w, w.leftpos, w.window.left(), "leftpos.cfg", w.toppos, w.window.top(), "toppos.cfg");
}

void saveWindowSize(MainWindowModel &w)
{
    writeHolders(w, w.widthsize, w.window.width(), "widthsize.cfg", w.heightsize, w.window.height(),
                 "heightsize.cfg");
}

} // namespace glimmet
