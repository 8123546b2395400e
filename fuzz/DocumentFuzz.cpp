// Fuzz target: arbitrary bytes as a text file under the text box's document.
//
// The input's first three bytes choose how it is read; the rest is the
// file's tail:
//   byte 0  how many bytes short of a chunk the ASCII padding before the
//           tail is, so that the chunk edge falls inside the fuzzer's bytes;
//   byte 1  the index's step (1 to 4 chunks), and whether it is built by
//           steps on this thread or by a scan whose parts are applied;
//   byte 2  bit 0: no padding (the tail is the whole file, so a UTF-16
//           byte-order mark can start it); the other bits seed the edits.
// Checks:
// - indexed whole, the document's text and form are exactly those that
//   TextFile decodes from the same bytes, however the index was built;
// - a growing text only ever grows at its end between two new decodings;
// - after edits, the text reads as a plain string edited the same way
//   (length, charAt, mid, toString), a snapshot taken before them reads as
//   the text was, and find gives what findIgnoringCase gives.
// Any crash, sanitizer report or broken check is a finding.
#include "app/TextBox.h"
#include "app/TextDocument.h"
#include "platform/FileBytes.h"
#include "platform/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace glimmet;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A small generator of edit positions, the same for the same input.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next(uint32_t bound)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return bound ? state_ % bound : 0;
    }

private:
    uint32_t state_;
};

void indexByScan(TextDocument &doc, qint64 step)
{
    for (int restarts = 0; !doc.indexComplete(); ++restarts) {
        check(restarts < 1000, "a scan ends");
        std::unique_ptr<TextDocument::Scan> scan = doc.startScan();
        check(scan != nullptr, "an incomplete index gives a scan");
        while (std::unique_ptr<TextDocument::ScanPart> part = scan->next(step)) {
            if (doc.applyScan(std::move(part)).kind == TextDocument::Step::Kind::None)
                break;
        }
    }
}

void indexBySteps(TextDocument &doc, qint64 step)
{
    QString before = doc.toString();
    for (int steps = 0; !doc.indexComplete(); ++steps) {
        check(steps < 100000, "indexing ends");
        const TextDocument::Step s = doc.indexMore(step);
        const QString now = doc.toString();
        if (s.kind == TextDocument::Step::Kind::Grown) {
            check(s.oldLength == before.size(), "growth starts at the old end");
            check(now.startsWith(before), "a grown text keeps what it held");
        }
        before = now;
    }
}

void editAndCompare(TextDocument &doc, QString want, Dice &dice)
{
    const std::shared_ptr<const TextSpans> before = doc.snapshot(0, doc.length());
    const QString original = want;
    static const char16_t kInserts[][4] = {u"x", u"\n", u"\u00E9", u"\U0001F600", u"\r\n", u"AB"};
    for (int i = 0; i < 24; ++i) {
        const qint64 pos = dice.next(uint32_t(want.size() + 1));
        const qint64 removed = dice.next(6);
        const QString inserted = QString::fromUtf16(kInserts[dice.next(6)]);
        doc.replace(pos, removed, inserted);
        want.replace(qsizetype(pos), qsizetype(std::min<qint64>(removed, want.size() - pos)), inserted);
        check(doc.length() == want.size(), "the length follows the edits");
        const qint64 at = dice.next(uint32_t(want.size() + 1));
        check(doc.mid(at, 9) == want.mid(qsizetype(at), 9), "mid reads the edited text");
        if (at < want.size())
            check(doc.charAt(at) == want.at(qsizetype(at)), "charAt reads the edited text");
    }
    check(doc.toString() == want, "the edited text");
    check(before->toString() == original, "a snapshot keeps the text it was taken of");
    for (int i = 0; i < 4 && !want.isEmpty(); ++i) {
        const qsizetype from = qsizetype(dice.next(uint32_t(want.size())));
        const QString what = want.mid(from, qsizetype(1 + dice.next(6)));
        const qint64 start = qint64(dice.next(uint32_t(want.size() + 2))) - 1;
        check(doc.find(what, start) == findIgnoringCase(want, what, start), "find as findIgnoringCase");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool padded = !(data[2] & 1);
    QByteArray bytes;
    if (padded)
        bytes.fill('a', qsizetype(TextDocument::kIndexChunk - data[0]));
    bytes.append(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    const DecodedText whole = TextFile::decode(bytes);
    const qint64 step = TextDocument::kIndexChunk * (1 + (data[1] & 3));
    TextDocument doc(std::make_shared<MemoryBytes>(bytes), data[1] & 4 ? 0 : step);
    if (data[1] & 8)
        indexByScan(doc, step);
    else
        indexBySteps(doc, step);
    check(doc.toString() == whole.text, "the text TextFile decodes");
    check(doc.format() == whole.format, "the form TextFile decodes");

    Dice dice(uint32_t(data[2] >> 1) | uint32_t(size) << 8);
    editAndCompare(doc, whole.text, dice);
    return 0;
}
