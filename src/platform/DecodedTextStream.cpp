/*
 * Walks a position through the text, one line per read, until it reaches the end.
 */
#include "platform/DecodedTextStream.h"

namespace glimmet {

DecodedTextStream::DecodedTextStream(QString text) : text_(std::move(text)) {}

bool DecodedTextStream::readLine(QString &line)
{
    if (pos_ >= text_.size()) {
        if (ended_)
            ++readsPastEnd_;
        ended_ = true;
        return false;
    }
    qsizetype end = text_.indexOf(QLatin1Char('\n'), pos_);
    if (end < 0)
        end = text_.size();
    line = text_.mid(pos_, end - pos_);
    // Steps over the LF; on an unended last line this lands past the size, which the end test also
    // catches.
    pos_ = end + 1;
    return true;
}

void DecodedTextStream::close()
{
    text_.clear();
    pos_ = 0;
    closed_ = true;
}

} // namespace glimmet
