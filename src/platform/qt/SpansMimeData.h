// Plain text on the clipboard that is made from its spans only when it is
// asked for (a paste, here or in another program), so that copying a
// selection of any size costs nothing until then.
#pragma once

#include "platform/TextSpans.h"

#include <QMimeData>

#include <atomic>
#include <memory>

namespace glimmet::qt {

// Offers "text/plain" (and hands it out for "text/plain;charset=utf-8" as
// well). The spans are held, and must stay readable, as long as the object
// lives: the clipboard deletes it when something else is copied. Nothing is
// kept of a text made for a paste.
class SpansMimeData : public QMimeData {
public:
    // `units`, when given, are the text box's own units the text shows
    // (the same, or the units behind DOS glyphs): a paste into the box
    // takes them as they are, without a string of them.
    explicit SpansMimeData(std::shared_ptr<const TextSpans> text, std::shared_ptr<const TextSpans> units = nullptr);
    const std::shared_ptr<const TextSpans> &units() const { return units_; }
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    // How many times the text was made (for tests).
    int made() const { return made_.load(); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const TextSpans> text_;
    std::shared_ptr<const TextSpans> units_;
    mutable std::atomic<int> made_{0};
};

} // namespace glimmet::qt
