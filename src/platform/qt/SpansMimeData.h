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
    explicit SpansMimeData(std::shared_ptr<const TextSpans> text);
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    // How many times the text was made (for tests).
    int made() const { return made_.load(); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const TextSpans> text_;
    mutable std::atomic<int> made_{0};
};

} // namespace glimmet::qt
