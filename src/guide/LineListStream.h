// A text stream over lines held in memory: what a guide file's stream
// delivers, without a file. Used to render a few lines on their own (tests,
// the fuzz target, benchmarks) exactly as a file's lines are rendered.
#pragma once

#include "platform/Platform.h"

#include <QStringList>

namespace glimmet::guide {

class LineListStream : public TextStream {
public:
    explicit LineListStream(QStringList lines) : lines_(std::move(lines)) {}

    // The next line; false once every line has been read or after close().
    bool readLine(QString &line) override
    {
        if (next_ >= lines_.size())
            return false;
        line = lines_.at(next_++); // read only: a shared list stays shared
        ++delivered_;
        return true;
    }
    void close() override
    {
        lines_.clear();
        next_ = 0;
        closed_ = true;
    }
    // How many reads have delivered a line; whether close() was called.
    qsizetype linesRead() const { return delivered_; }
    bool closed() const { return closed_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
    qsizetype delivered_ = 0;
    bool closed_ = false;
};

} // namespace glimmet::guide
