// A file reader over bytes held in memory: decoding a byte array, and the
// in-memory file store's files.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace glimmet {

class BytesReader : public FileReader {
public:
    // `bytes` is shared, not copied. Each read hands out at most `chunk`
    // bytes (at least 1), as a file read in pieces would.
    explicit BytesReader(QByteArray bytes, qint64 chunk = std::numeric_limits<qint64>::max())
        : bytes_(std::move(bytes)), chunk_(std::max<qint64>(chunk, 1))
    {
    }

    Status read(char *buffer, qint64 max, qint64 &count) override
    {
        if (pos_ >= bytes_.size())
            return Status::End;
        count = std::min({max, chunk_, qint64(bytes_.size()) - pos_});
        std::memcpy(buffer, bytes_.constData() + pos_, size_t(count));
        pos_ += count;
        return Status::Data;
    }

    bool rewind() override
    {
        pos_ = 0;
        return true;
    }

    qint64 sizeHint() const override { return bytes_.size(); }

protected:
    qint64 position() const { return pos_; }

private:
    QByteArray bytes_;
    qint64 chunk_;
    qint64 pos_ = 0;
};

} // namespace glimmet
