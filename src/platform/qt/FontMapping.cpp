#include "platform/qt/FontMapping.h"

#include "platform/qt/Twips.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace glimmet::qt {

namespace {

QFont face(const QString &family, QFont::StyleHint hint, int pixelSize, bool bold = false)
{
    QFont f(family);
    f.setStyleHint(hint);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The face with the colour emoji face behind it (the desktop's Noto Color
// Emoji; where it is missing, the fallback faces as before).
QFont withEmoji(QFont f)
{
    f.setFamilies({f.family(), QStringLiteral("Noto Color Emoji")});
    return f;
}

QFont textFace(const QString &family, QFont::StyleHint hint, int pixelSize, bool bold)
{
    return withEmoji(face(family, hint, pixelSize, bold));
}

} // namespace

QFont textBoxFont(const FontModel &font)
{
    const int points = font.size > 0 ? font.size : 9;
    const QString name = font.name.trimmed();
    if (name.isEmpty())
        return QFont(); // nothing assigned yet: the desktop's default face
    if (name.compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) == 0) {
        QFont f = textFace(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace, pointsToPixels(points), font.bold);
        f.setFixedPitch(true);
        return f;
    }
    if (name.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0) {
        const int cells = std::max(1, int(std::lround(pointsToPixels(points) / 16.0)));
        QFont f = textFace(QStringLiteral("Unifont"), QFont::Monospace, 16 * cells, font.bold);
        f.setFixedPitch(true);
        f.setHintingPreference(QFont::PreferFullHinting);
        return f;
    }
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        return textFace(QStringLiteral("DejaVu Sans"), QFont::SansSerif, pointsToPixels(points), font.bold);
    return textFace(name, QFont::AnyStyle, pointsToPixels(points), font.bold);
}

QFont pageFont()
{
    QFont f = face(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace, 11);
    f.setFixedPitch(true);
    return f;
}

// The desktop's own face for its controls (its theme's general font), kept
// sans-serif where the theme names none, at the buttons' small size.
QFont linkButtonFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pointsToPixels(6.75));
    return f;
}

QFont navButtonFont()
{
    return face(QStringLiteral("DejaVu Sans"), QFont::SansSerif, 13);
}

QFont printFont()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    return f;
}

} // namespace glimmet::qt
