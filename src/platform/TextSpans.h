// A text read in spans: what printing, the clipboard and saving stream
// through instead of one string of the whole text.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace glimmet {

class TextSpans {
public:
    // Receives the next span in order; false stops the reading.
    using Sink = std::function<bool(QStringView span)>;

    virtual ~TextSpans() = default;
    // The text's length in UTF-16 code units.
    virtual qint64 length() const = 0;
    // Hands the code units [pos, pos + n), clipped to the text, to `sink`
    // in order, in spans of at most a few hundred kilobytes (a span never
    // ends inside a surrogate pair). False when the sink stopped it or the
    // text could not be read on.
    virtual bool read(qint64 pos, qint64 n, const Sink &sink) const = 0;

    // The whole text as one string (for a platform that needs one).
    QString toString() const
    {
        QString s;
        read(0, length(), [&s](QStringView span) {
            s.append(span);
            return true;
        });
        return s;
    }
};

} // namespace glimmet
