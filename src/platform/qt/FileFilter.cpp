/*
 * Splits a "|"-separated filter text into pairs and rewrites each pair's pattern list into the
 * blank-separated form Qt takes.
 */
#include "platform/qt/FileFilter.h"

namespace glimmet::qt {

namespace {

QString qtPatterns(const QString &patterns)
{
    QStringList out;
    for (QString p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
        // Compared after the rewrite, so "*.*;*" gives a single "*".
        if (!p.isEmpty() && !out.contains(p))
            out.append(p);
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(QLatin1Char(' '));
}

} // namespace

QStringList toNameFilters(const QString &filter)
{
    QStringList result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "Text|*.txt|All" gives "Text (*.txt)" and "All (*)"; the last pair has no second part.
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        // A closing "|" leaves an empty pair, which is dropped here.
        if (description.isEmpty() && patterns.trimmed().isEmpty())
            continue;
        const QString shown = description.isEmpty() ? qtPatterns(patterns) : description;
        result.append(shown + QStringLiteral(" (") + qtPatterns(patterns) + QLatin1Char(')'));
    }
    return result;
}

} // namespace glimmet::qt
