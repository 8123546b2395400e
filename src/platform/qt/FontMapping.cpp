#include "platform/qt/FontMapping.h"

#include "platform/qt/Twips.h"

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

} // namespace

QFont textBoxFont(const FontModel &font)
{
    const int points = font.size > 0 ? font.size : 9;
    const QString name = font.name.trimmed();
    if (name.isEmpty())
        return QFont(); // nothing assigned yet: the desktop's default face
    if (name.compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) == 0) {
        QFont f = face(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace, pointsToPixels(points), font.bold);
        f.setFixedPitch(true);
        return f;
    }
    if (name.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0) {
        const int cells = std::max(1, int(std::lround(pointsToPixels(points) / 16.0)));
        QFont f = face(QStringLiteral("Unifont"), QFont::Monospace, 16 * cells, font.bold);
        f.setFixedPitch(true);
        f.setHintingPreference(QFont::PreferFullHinting);
        return f;
    }
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        return face(QStringLiteral("DejaVu Sans"), QFont::SansSerif, pointsToPixels(points), font.bold);
    return face(name, QFont::AnyStyle, pointsToPixels(points), font.bold);
}

QFont pageFont()
{
    QFont f = face(QStringLiteral("DejaVu Sans Mono"), QFont::Monospace, 11);
    f.setFixedPitch(true);
    return f;
}

QFont linkButtonFont()
{
    return face(QStringLiteral("DejaVu Serif"), QFont::Serif, pointsToPixels(6.75));
}

QFont navButtonFont()
{
    return face(QStringLiteral("DejaVu Sans"), QFont::SansSerif, 13);
}

} // namespace glimmet::qt
