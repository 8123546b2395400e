// A ByteSource over bytes held whole: hands them out as one chunk (shared,
// not copied), then ends. It never fails.
#pragma once

#include "platform/Platform.h"

namespace glimmet {

class ByteArraySource : public ByteSource {
public:
    explicit ByteArraySource(QByteArray bytes) : bytes_(std::move(bytes)) {}

    bool next(QByteArray &chunk) override
    {
        if (done_) {
            chunk.clear();
            return false;
        }
        done_ = true;
        chunk = bytes_;
        return true;
    }

private:
    QByteArray bytes_;
    bool done_ = false;
};

} // namespace glimmet
