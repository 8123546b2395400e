/*
 * Answers requests for plain text by building the string from the held spans at that moment,
 * counting how often it does.
 */
#include "platform/qt/SpansMimeData.h"

namespace glimmet::qt {

namespace {

const QString kPlain = QStringLiteral("text/plain");

bool isPlainText(const QString &mimeType)
{
    return mimeType == kPlain || mimeType == QLatin1String("text/plain;charset=utf-8");
}

} // namespace

SpansMimeData::SpansMimeData(std::shared_ptr<const TextSpans> text, std::shared_ptr<const TextSpans> units)
    : text_(std::move(text)), units_(std::move(units))
{
}

QStringList SpansMimeData::formats() const
{
    return {kPlain};
}

bool SpansMimeData::hasFormat(const QString &mimeType) const
{
    return isPlainText(mimeType);
}

QVariant SpansMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type); // QMimeData turns the text into the bytes asked for
    if (!text_ || !isPlainText(mimeType))
        return QVariant();
    ++made_;
    // The string is handed over and not stored, so two requests that get here build it twice and
    // made() rises by 2.
    return text_->toString();
}

} // namespace glimmet::qt
