// A text stream over a whole decoded text: the lines of a file that
// TextFile has read and decoded (TextFile::openStream), handed out one at a
// time, as TextFile::splitLines splits them.
//
// The text is held once; each line is copied out of it as it is read. A
// read past the end returns false and costs nothing; close() releases the
// text, after which every read returns false.
#pragma once

#include "platform/Platform.h"

#include <QString>

namespace glimmet {

class DecodedTextStream : public TextStream {
public:
    // `text` has LF line ends (a final LF makes no extra empty line).
    explicit DecodedTextStream(QString text);

    bool readLine(QString &line) override;
    void close() override;

    // What the stream was asked, for the tests of its users: the reads made
    // after the first one that found the end, and whether it was closed.
    qsizetype readsPastEnd() const { return readsPastEnd_; }
    bool closed() const { return closed_; }

private:
    QString text_;
    qsizetype pos_ = 0;
    bool ended_ = false;
    qsizetype readsPastEnd_ = 0;
    bool closed_ = false;
};

} // namespace glimmet
