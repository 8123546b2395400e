#include "app/ChunkIndex.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glimmet {

namespace {

using Encoding = TextFormat::Encoding;

constexpr char16_t kLF = u'\n';
constexpr char16_t kCR = u'\r';

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

bool isUtf16(Encoding e)
{
    return e == Encoding::Utf16LE || e == Encoding::Utf16BE;
}

// The code unit at byte `at` of a UTF-16 text.
char16_t unitAt(const ChunkLayout &l, qint64 at)
{
    const uchar *p = l.data + at;
    return l.encoding == Encoding::Utf16LE ? char16_t(p[0] | p[1] << 8) : char16_t(p[0] << 8 | p[1]);
}

// Bytes to units one for one, ASCII bytes as they stand.
void widen(const uchar *in, qint64 n, char16_t *out)
{
    qint64 i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i)
        out[i] = in[i];
}

void decodeWindows1252(const uchar *in, qint64 n, char16_t *out)
{
    widen(in, n, out);
    const std::array<char16_t, 256> &table = TextFile::windows1252Table();
    for (qint64 i = 0; i < n; ++i) {
        if (in[i] >= 0x80 && in[i] < 0xA0)
            out[i] = table[in[i]];
    }
}

void decodeUtf16(const ChunkLayout &l, qint64 from, qint64 units, char16_t *out)
{
    const uchar *p = l.data + from;
    if (l.encoding == Encoding::Utf16LE) {
        for (qint64 i = 0; i < units; ++i)
            out[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    } else {
        for (qint64 i = 0; i < units; ++i)
            out[i] = char16_t(p[2 * i] << 8 | p[2 * i + 1]);
    }
}

// UTF-8 to UTF-16, for bytes the index found valid: gives the units
// written to `out`, which has room for n. Bytes that changed since they
// were checked still give some units, never more than there are bytes.
qint64 decodeUtf8(const uchar *p, qint64 n, char16_t *out)
{
    qint64 i = 0;
    qint64 o = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(v) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o + 8), _mm_unpackhi_epi8(v, zero));
                i += 16;
                o += 16;
                continue;
            }
        }
#endif
        const unsigned c = p[i];
        if (c < 0x80) {
            out[o++] = char16_t(c);
            i += 1;
        } else if (c < 0xE0 && i + 1 < n) {
            out[o++] = char16_t((c & 0x1F) << 6 | (p[i + 1] & 0x3Fu));
            i += 2;
        } else if (c < 0xF0 && i + 2 < n) {
            out[o++] = char16_t((c & 0x0F) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu));
            i += 3;
        } else if (c >= 0xF0 && i + 3 < n) {
            const char32_t cp = ((c & 0x07) << 18 | (p[i + 1] & 0x3Fu) << 12 | (p[i + 2] & 0x3Fu) << 6
                                 | (p[i + 3] & 0x3Fu)) - 0x10000;
            out[o++] = char16_t(0xD800 + ((cp >> 10) & 0x3FF));
            out[o++] = char16_t(0xDC00 + (cp & 0x3FF));
            i += 4;
        } else {
            out[o++] = char16_t(0xFFFD);
            i += 1;
        }
    }
    return o;
}

// UTF-8 validation as a state machine whose transitions for each byte are
// packed in one word: the state is the shift (6 bits a state) that picks the
// next state from the byte's word, so a byte costs a shift and a mask and
// no branch. The states: 0 between characters, 1 invalid (for good), and
// the rest waiting for continuation bytes of a given range.
constexpr int kUtf8States = 9;

constexpr int nextUtf8State(int state, unsigned b)
{
    const bool cont = b >= 0x80 && b <= 0xBF;
    switch (state) {
    case 0:
        if (b < 0x80)
            return 0;
        if (b < 0xC2) // a continuation byte, or the lead of an overlong form
            return 1;
        if (b < 0xE0)
            return 2;
        if (b == 0xE0) // no overlong form: A0 to BF next
            return 4;
        if (b == 0xED) // no surrogate: 80 to 9F next
            return 5;
        if (b < 0xF0)
            return 3;
        if (b == 0xF0) // no overlong form: 90 to BF next
            return 7;
        if (b < 0xF4)
            return 6;
        if (b == 0xF4) // nothing past U+10FFFF: 80 to 8F next
            return 8;
        return 1;
    case 2: // one continuation byte to come
        return cont ? 0 : 1;
    case 3: // two
        return cont ? 2 : 1;
    case 4:
        return b >= 0xA0 && b <= 0xBF ? 2 : 1;
    case 5:
        return b >= 0x80 && b <= 0x9F ? 2 : 1;
    case 6: // three
        return cont ? 3 : 1;
    case 7:
        return b >= 0x90 && b <= 0xBF ? 3 : 1;
    case 8:
        return b >= 0x80 && b <= 0x8F ? 3 : 1;
    default:
        return 1;
    }
}

struct Utf8Table {
    quint64 row[256] = {};
};

constexpr Utf8Table makeUtf8Table()
{
    Utf8Table t;
    for (unsigned b = 0; b < 256; ++b)
        for (int s = 0; s < kUtf8States; ++s)
            t.row[b] |= quint64(6 * nextUtf8State(s, b)) << (6 * s);
    return t;
}

constexpr Utf8Table kUtf8Table = makeUtf8Table();

// Whether [p, p + n) is valid UTF-8 as the system's decoder judges it (no
// overlong form, no surrogate, nothing past U+10FFFF, no sequence cut
// off). The range is cut in four at characters' starts and the four run
// side by side: a byte that is no continuation byte starts a character in
// valid UTF-8, and four continuation bytes in a row are never valid.
bool validUtf8(const uchar *p, qint64 n)
{
    qint64 cut[5] = {0, 0, 0, 0, n};
    for (int k = 1; k < 4; ++k) {
        qint64 at = std::max(cut[k - 1], n * k / 4);
        for (int back = 0; back < 3 && at < n && isContinuation(p[at]); ++back)
            ++at;
        cut[k] = at;
    }
    quint64 s[4] = {0, 0, 0, 0};
    qint64 common = n;
    for (int k = 0; k < 4; ++k)
        common = std::min(common, cut[k + 1] - cut[k]);
    const uchar *q[4] = {p + cut[0], p + cut[1], p + cut[2], p + cut[3]};
    for (qint64 i = 0; i < common; ++i) {
        s[0] = (kUtf8Table.row[q[0][i]] >> s[0]) & 63;
        s[1] = (kUtf8Table.row[q[1][i]] >> s[1]) & 63;
        s[2] = (kUtf8Table.row[q[2][i]] >> s[2]) & 63;
        s[3] = (kUtf8Table.row[q[3][i]] >> s[3]) & 63;
    }
    for (int k = 0; k < 4; ++k) {
        for (qint64 i = cut[k] + common; i < cut[k + 1]; ++i)
            s[k] = (kUtf8Table.row[p[i]] >> s[k]) & 63;
    }
    return (s[0] | s[1] | s[2] | s[3]) == 0;
}

qint64 bitCount(unsigned x);

// The UTF-16 units valid UTF-8 decodes to: one a character (a byte that is
// no continuation byte), one more for each of four bytes.
qint64 utf8Units(const uchar *p, qint64 n)
{
    qint64 units = 0;
    qint64 i = 0;
#if defined(__SSE2__)
    const __m128i lastContinuation = _mm_set1_epi8(char(0xBF)); // as signed bytes: -65
    const __m128i beforeFour = _mm_set1_epi8(char(0xEF));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i starts = _mm_cmpgt_epi8(v, lastContinuation);
        const __m128i fours = _mm_and_si128(_mm_cmpgt_epi8(v, beforeFour), _mm_cmplt_epi8(v, zero));
        units += bitCount(unsigned(_mm_movemask_epi8(starts))) + bitCount(unsigned(_mm_movemask_epi8(fours)));
    }
#endif
    for (; i < n; ++i)
        units += (isContinuation(p[i]) ? 0 : 1) + (p[i] >= 0xF0 ? 1 : 0);
    return units;
}

// The bits set in a 17-bit mask (without a call into the compiler's
// library where the processor has no instruction for it).
qint64 bitCount(unsigned x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return qint64((x * 0x01010101u) >> 24);
}

// The bytes of one chunk's range, as a byte encoding sees its line ends.
struct ByteScan {
    bool nonAscii = false;
    bool anyCR = false;
    qint64 droppedLFs = 0;  // LFs right after a CR
    qint64 firstEnd = -1;   // the first CR or LF
};

ByteScan scanBytes(const uchar *data, qint64 from, qint64 to)
{
    ByteScan s;
    qint64 i = from;
    bool crBefore = from > 0 && data[from - 1] == '\r';
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    __m128i high = _mm_setzero_si128();
    for (; i + 16 <= to; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        high = _mm_or_si128(high, v);
        const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if ((lfs | crs) != 0) {
            s.anyCR = s.anyCR || crs != 0;
            s.droppedLFs += bitCount(lfs & ((crs << 1) | (crBefore ? 1u : 0u)));
            if (s.firstEnd < 0)
                s.firstEnd = i + __builtin_ctz(lfs | crs);
        }
        crBefore = (crs & 0x8000) != 0;
    }
    s.nonAscii = _mm_movemask_epi8(high) != 0;
#endif
    for (; i < to; ++i) {
        const uchar c = data[i];
        s.nonAscii = s.nonAscii || c >= 0x80;
        if (c == '\n' || c == '\r') {
            if (s.firstEnd < 0)
                s.firstEnd = i;
            if (c == '\n' && crBefore)
                ++s.droppedLFs;
            s.anyCR = s.anyCR || c == '\r';
        }
        crBefore = c == '\r';
    }
    return s;
}

ChunkFacts::LineEnd lineEndAfterCR(bool lfFollows)
{
    return lfFollows ? ChunkFacts::CRLF : ChunkFacts::CR;
}

ChunkFacts analyseBytes(const ChunkLayout &l, qint64 from, qint64 to)
{
    const ByteScan s = scanBytes(l.data, from, to);
    ChunkFacts f;
    qint64 units = to - from;
    if (l.encoding == Encoding::Utf8 && s.nonAscii) {
        f.valid = validUtf8(l.data + from, to - from);
        units = utf8Units(l.data + from, to - from);
    }
    f.units = units - s.droppedLFs;
    // A chunk that starts with the LF of a CR in the chunk before is not
    // plain either: that LF gives no unit.
    f.plain = !s.anyCR && s.droppedLFs == 0 && (l.encoding == Encoding::Windows1252 || !s.nonAscii);
    if (s.firstEnd >= 0) {
        const qint64 e = s.firstEnd;
        f.firstLineEnd = l.data[e] == '\n' ? ChunkFacts::LF : lineEndAfterCR(e + 1 < l.size && l.data[e + 1] == '\n');
    }
    return f;
}

ChunkFacts analyseUtf16(const ChunkLayout &l, qint64 from, qint64 to)
{
    ChunkFacts f;
    bool crBefore = from >= 2 && unitAt(l, from - 2) == kCR;
    qint64 dropped = 0;
    bool anyCR = false;
    for (qint64 i = from; i + 1 < to; i += 2) {
        const char16_t c = unitAt(l, i);
        if (c == kLF || c == kCR) {
            if (f.firstLineEnd == ChunkFacts::NoLineEnd)
                f.firstLineEnd = c == kLF ? ChunkFacts::LF : lineEndAfterCR(i + 3 < l.size && unitAt(l, i + 2) == kLF);
            if (c == kLF && crBefore)
                ++dropped;
            anyCR = anyCR || c == kCR;
        }
        crBefore = c == kCR;
    }
    f.units = (to - from) / 2 - dropped;
    f.plain = !anyCR && dropped == 0;
    return f;
}

// The units one character at byte `at` of a byte encoding adds, and its
// length in bytes.
struct CharStep {
    qint64 units;
    qint64 bytes;
};

CharStep byteStep(const ChunkLayout &l, qint64 at)
{
    const uchar c = l.data[at];
    if (c == '\n' && at > 0 && l.data[at - 1] == '\r')
        return {0, 1};
    if (l.encoding != Encoding::Utf8 || c < 0xC0)
        return {1, 1};
    return c < 0xE0 ? CharStep{1, 2} : c < 0xF0 ? CharStep{1, 3} : CharStep{2, 4};
}

CharStep unitStep(const ChunkLayout &l, qint64 at)
{
    if (!isUtf16(l.encoding))
        return byteStep(l, at);
    const bool dropped = unitAt(l, at) == kLF && at >= 2 && unitAt(l, at - 2) == kCR;
    return {dropped ? 0 : 1, 2};
}

// CR LF and lone CR become LF in the decoded units [out, out + n) of a range
// whose previous unit was a CR or not; gives the units left.
qint64 normaliseLineEnds(char16_t *out, qint64 n, bool crBefore)
{
    qint64 i = 0;
    if (!(crBefore && n > 0 && out[0] == kLF)) {
        i = std::find(out, out + n, kCR) - out;
        if (i == n)
            return n;
        crBefore = false;
    }
    qint64 o = i;
    for (; i < n; ++i) {
        const char16_t c = out[i];
        if (c == kLF && crBefore) {
            crBefore = false;
            continue;
        }
        crBefore = c == kCR;
        out[o++] = c == kCR ? kLF : c;
    }
    return o;
}

} // namespace

// --- ChunkLayout ---

ChunkLayout ChunkLayout::of(const FileBytes &bytes)
{
    ChunkLayout l;
    l.data = reinterpret_cast<const uchar *>(bytes.data());
    l.size = std::max<qint64>(bytes.size(), 0);
    const bool ff = l.size >= 2 && l.data[0] == 0xFF && l.data[1] == 0xFE;
    const bool fe = l.size >= 2 && l.data[0] == 0xFE && l.data[1] == 0xFF;
    if ((ff || fe) && l.size % 2 == 0) {
        l.encoding = ff ? Encoding::Utf16LE : Encoding::Utf16BE;
        l.textStart = 2;
    } else if (ff || fe) {
        l.encoding = Encoding::Windows1252; // neither UTF-16 nor UTF-8
    } else if (l.size >= 3 && std::memcmp(l.data, "\xEF\xBB\xBF", 3) == 0) {
        l.textStart = 3;
    }
    return l;
}

ChunkLayout ChunkLayout::asWindows1252() const
{
    ChunkLayout l = *this;
    l.encoding = Encoding::Windows1252;
    l.textStart = 0;
    return l;
}

qint64 ChunkLayout::continuationRun(qint64 at) const
{
    qint64 n = 0;
    while (n < 3 && at + n < size && isContinuation(data[at + n]))
        ++n;
    return n;
}

qint64 ChunkLayout::rangeStart(qint64 k) const
{
    if (k == 0)
        return std::min(textStart, size);
    const qint64 at = std::min(k * kChunk, size);
    return encoding == Encoding::Utf8 ? at + continuationRun(at) : at;
}

qint64 ChunkLayout::rangeEnd(qint64 k) const
{
    const qint64 at = (k + 1) * kChunk;
    if (at >= size)
        return size;
    return encoding == Encoding::Utf8 ? at + continuationRun(at) : at;
}

qint64 ChunkLayout::charBoundary(qint64 b) const
{
    b = std::clamp(b, std::min(textStart, size), size);
    if (isUtf16(encoding))
        return b - (b - textStart) % 2;
    if (encoding == Encoding::Utf8) {
        for (int back = 0; back < 3 && b > textStart && b < size && isContinuation(data[b]); ++back)
            --b;
    }
    return b;
}

ChunkFacts analyseChunk(const ChunkLayout &layout, qint64 k)
{
    const qint64 from = layout.rangeStart(k);
    const qint64 to = std::max(from, layout.rangeEnd(k));
    return isUtf16(layout.encoding) ? analyseUtf16(layout, from, to) : analyseBytes(layout, from, to);
}

// --- ChunkIndex ---

ChunkIndex::ChunkIndex(std::shared_ptr<const FileBytes> bytes, const ChunkLayout &layout)
    : bytes_(std::move(bytes)), layout_(layout)
{
}

qint64 ChunkIndex::unitsOf(qint64 k) const
{
    return (k + 1 < chunks() ? entry(k + 1).firstUnit : units_) - entry(k).firstUnit;
}

qint64 ChunkIndex::knownEnd() const
{
    return entries_.empty() ? layout_.rangeStart(0) : layout_.rangeEnd(chunks() - 1);
}

void ChunkIndex::append(const ChunkFacts &facts)
{
    entries_.push_back(Entry{units_, facts.plain});
    units_ += facts.units;
    if (lineEnd_ == ChunkFacts::NoLineEnd)
        lineEnd_ = facts.firstLineEnd;
}

qint64 ChunkIndex::chunkOfUnit(qint64 u) const
{
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), u,
                                        [](qint64 v, const Entry &e) { return v < e.firstUnit; });
    return std::max<qint64>(qint64(after - entries_.begin()) - 1, 0);
}

qint64 ChunkIndex::unitAtByte(qint64 b) const
{
    if (entries_.empty())
        return 0;
    b = std::clamp(b, layout_.rangeStart(0), knownEnd());
    qint64 k = std::min(b / layout_.kChunk, chunks() - 1);
    if (k > 0 && b < layout_.rangeStart(k))
        --k;
    const qint64 from = layout_.rangeStart(k);
    if (entry(k).plain)
        return entry(k).firstUnit + (isUtf16(layout_.encoding) ? (b - from) / 2 : b - from);
    qint64 u = 0;
    for (qint64 at = from; at < b;) {
        const CharStep s = unitStep(layout_, at);
        u += s.units;
        at += s.bytes;
    }
    return entry(k).firstUnit + std::min(u, unitsOf(k));
}

qint64 ChunkIndex::byteAtUnit(qint64 u, bool *inPair) const
{
    if (inPair)
        *inPair = false;
    if (entries_.empty())
        return layout_.rangeStart(0);
    const qint64 k = chunkOfUnit(u);
    const qint64 from = layout_.rangeStart(k);
    const qint64 to = layout_.rangeEnd(k);
    const qint64 want = std::clamp<qint64>(u - entry(k).firstUnit, 0, unitsOf(k));
    if (entry(k).plain)
        return from + (isUtf16(layout_.encoding) ? 2 * want : want);
    qint64 at = from;
    for (qint64 got = 0; at < to;) {
        const CharStep s = unitStep(layout_, at);
        // A dropped LF at the spot is passed over: a boundary never falls
        // between a CR and its LF.
        if (got == want && s.units > 0)
            break;
        if (got + s.units > want) { // the second unit of a pair
            if (inPair)
                *inPair = true;
            break;
        }
        got += s.units;
        at = std::min(at + s.bytes, to);
    }
    return at;
}

// --- ChunkReader ---

const char16_t *ChunkReader::units(const ChunkIndex &index, qint64 k, qint64 off, qint64 n)
{
    if (kept_ == k)
        return whole_.data() + off;
    const ChunkLayout &l = index.layout();
    if (startOf_ != k) {
        startOf_ = k;
        start_ = l.rangeStart(k);
    }
    const qint64 from = start_;
    if (index.entry(k).plain) {
        part_.resize(size_t(std::max<qint64>(n, 1)));
        // Never past the bytes' end, even when they changed since they
        // were indexed (the range may start elsewhere now).
        const qint64 width = isUtf16(l.encoding) ? 2 : 1;
        const qint64 at = from + width * off;
        const qint64 have = std::clamp<qint64>((l.size - at) / width, 0, n);
        if (isUtf16(l.encoding))
            decodeUtf16(l, at, have, part_.data());
        else if (l.encoding == Encoding::Windows1252)
            decodeWindows1252(l.data + at, have, part_.data());
        else
            widen(l.data + at, have, part_.data());
        std::fill(part_.data() + have, part_.data() + n, char16_t(0xFFFD));
        return part_.data();
    }
    const qint64 to = std::max(from, l.rangeEnd(k));
    const qint64 expected = index.unitsOf(k);
    whole_.resize(size_t(std::max(to - from, expected) + 4));
    char16_t *out = whole_.data();
    qint64 got = 0;
    bool crBefore = false;
    if (isUtf16(l.encoding)) {
        got = (to - from) / 2;
        decodeUtf16(l, from, got, out);
        crBefore = from >= 2 && unitAt(l, from - 2) == kCR;
    } else {
        crBefore = from > 0 && l.data[from - 1] == '\r';
        if (l.encoding == Encoding::Windows1252) {
            decodeWindows1252(l.data + from, to - from, out);
            got = to - from;
        } else {
            got = decodeUtf8(l.data + from, to - from, out);
        }
    }
    got = normaliseLineEnds(out, got, crBefore);
    // Bytes that changed since they were indexed decode to other units; the
    // chunk keeps the length the index gave it.
    std::fill(out + std::min(got, expected), out + expected, char16_t(0xFFFD));
    kept_ = k;
    return out + off;
}

} // namespace glimmet
