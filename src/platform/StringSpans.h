// A TextSpans over one string held whole (a text that is already a string,
// and the tests' texts): spans of at most `span` code units (at least 2),
// cut before a high surrogate so that a pair is never split.
#pragma once

#include "platform/TextSpans.h"

#include <algorithm>

namespace glimmet {

class StringSpans : public TextSpans {
public:
    explicit StringSpans(QString text, qint64 span = 65536) : text_(std::move(text)), span_(std::max<qint64>(span, 2)) {}

    qint64 length() const override { return text_.size(); }

    bool read(qint64 pos, qint64 n, const Sink &sink) const override
    {
        const qint64 end = std::min<qint64>(text_.size(), pos + std::max<qint64>(n, 0));
        for (qint64 at = std::max<qint64>(pos, 0); at < end;) {
            qint64 cut = std::min(end, at + span_);
            if (cut < end && text_.at(qsizetype(cut - 1)).isHighSurrogate())
                --cut;
            if (!sink(QStringView(text_).mid(qsizetype(at), qsizetype(cut - at))))
                return false;
            at = cut;
        }
        return true;
    }

private:
    QString text_;
    qint64 span_;
};

} // namespace glimmet
