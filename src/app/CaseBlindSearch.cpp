/*
 * Finds a text in runs of UTF-16 units whatever the letter case, by folding units to upper case
 * and following a border table. The constructor folds the sought text, builds that table and
 * derives cheap tests for its first two units. feed() uses those tests through nextCandidate() to
 * leap over units while no match is pending, and otherwise steps one unit at a time. The count of
 * matched units lives in the object between calls, so runs must be fed in text order. mayStartIn()
 * applies the same tests to undecoded bytes and changes nothing.
 */
#include "app/CaseBlindSearch.h"

#include "guide/LetterCase.h"

#include <algorithm>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glimmet {

namespace {

// foldUpper of every unit, made once: the search folds each unit it looks
// at closely, and the system's case lookup costs a call each.
const char16_t *foldTable()
{
    static const std::unique_ptr<char16_t[]> table = [] {
        std::unique_ptr<char16_t[]> t(new char16_t[0x10000]);
        // The counter is wider than 16 bits because a char16_t would wrap at 0xFFFF and the loop
        // would never end.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            t[c] = foldUpper(char16_t(c));
        return t;
    }();
    return table.get();
}

// The units whose upper case is `upper` beyond ASCII: the count found (4
// for four or more), the first three of them in `out`. Found once for each
// unit sought (a search repeated for the same text asks again and again).
int unitsWithUpper(char16_t upper, char16_t out[3])
{
    thread_local char16_t lastUpper = 0;
    // -1 marks the cache as unfilled, since 0 is a possible count and 0 a possible unit. Being
    // thread_local, the cache needs no lock.
    thread_local int lastCount = -1;
    thread_local char16_t last[3] = {};
    if (lastCount < 0 || lastUpper != upper) {
        int n = 0;
        for (char32_t c = 0x80; c <= 0xFFFF && n < 4; ++c) {
            if (foldUpper(char16_t(c)) == upper) {
                if (n < 3)
                    last[n] = char16_t(c);
                ++n;
            }
        }
        lastUpper = upper;
        lastCount = n;
    }
    // Entries of out past the count stay unwritten, so the caller may read only the first
    // min(count, 3).
    std::copy(last, last + std::min(lastCount, 3), out);
    return lastCount;
}

} // namespace

CaseBlindSearch::UnitTest CaseBlindSearch::testFor(char16_t upper)
{
    UnitTest t;
    t.value = upper;
    if (upper < 0x80) {
        // An ASCII letter is itself with bit 5 set, whatever its case; I and
        // S are also the upper case of one unit beyond ASCII each (see
        // codeUnitsWithUpper). Any other ASCII unit is its own only.
        if (upper >= 'A' && upper <= 'Z') {
            t.orMask = 0x20;
            t.value = char16_t(upper | 0x20);
            t.hasExtra = upper == 'I' || upper == 'S';
            // For the other letters extra is filled in too, but nothing compares against it while
            // hasExtra is false.
            t.extra = t.extra2 = upper == 'I' ? char16_t(0x0131) : char16_t(0x017F);
        }
        return t;
    }
    char16_t units[3];
    const int n = unitsWithUpper(upper, units);
    if (n > 3) {
        t.any = true;
    } else if (n >= 1) {
        t.value = units[0];
        t.hasExtra = n >= 2;
        // Unused places repeat a listed unit, so that comparing with both extras stays right: two
        // units give extra and extra2 the second one, three give them the second and the third.
        t.extra = units[std::min(n, 2) - 1];
        t.extra2 = units[n - 1];
    }
    return t;
}

CaseBlindSearch::CaseBlindSearch(QStringView what) : needle_(size_t(what.size())), border_(size_t(what.size()), 0)
{
    for (qsizetype j = 0; j < what.size(); ++j)
        needle_[size_t(j)] = foldUpper(what[j].unicode());
    // border_[j]: length of the longest proper border of needle_[0..j].
    for (size_t j = 1, k = 0; j < needle_.size(); ++j) {
        // On a mismatch the next shorter border is tried. For AABAAA the table is 0 1 0 1 2 2: at
        // the last A, k is 2 and needle_[2] is B, so k falls to border_[1] = 1, where A matches
        // and k becomes 2.
        while (k > 0 && needle_[j] != needle_[k])
            k = size_t(border_[k - 1]);
        if (needle_[j] == needle_[k])
            ++k;
        border_[j] = qint64(k);
    }
    if (needle_.empty())
        return;
    fold_ = foldTable();
    first_ = testFor(needle_[0]);
    if (needle_.size() > 1)
        second_ = testFor(needle_[1]);
    else
        second_.any = true;
    jump_ = !first_.any;
    const auto byteTest = [](const UnitTest &t, char16_t upper) {
        return !t.any && !t.hasExtra && upper < 0x80 && upper != u'\n';
    };
    byteFirst_ = byteTest(first_, needle_[0]);
    byteSecond_ = byteFirst_ && needle_.size() > 1 && byteTest(second_, needle_[1]);
}

bool CaseBlindSearch::mayStartIn(const uchar *bytes, qint64 n, bool alone) const
{
    if (!byteFirst_ || n <= 0)
        return true;
    const bool pairs = alone && byteSecond_;
    // Setting bit 5 keeps a byte of 0x80 or more above ASCII, so it cannot equal the ASCII value.
    const auto passes = [this](const UnitTest &t, uchar b) { return uchar(b | t.orMask) == t.value; };
    // The last unit's next one lies beyond the bytes.
    if (pairs && passes(first_, bytes[n - 1]))
        return true;
    qint64 i = 0;
#if defined(__SSE2__)
    const __m128i or0 = _mm_set1_epi8(char(first_.orMask));
    const __m128i v0 = _mm_set1_epi8(char(first_.value));
    const __m128i or1 = _mm_set1_epi8(char(second_.orMask));
    const __m128i v1 = _mm_set1_epi8(char(second_.value));
    // The second load begins one byte later and ends at i + 16, hence 17 bytes must remain. The
    // tail is left to the plain loop.
    for (; i + 17 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        __m128i m = _mm_cmpeq_epi8(_mm_or_si128(a, or0), v0);
        if (pairs) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + 1));
            m = _mm_and_si128(m, _mm_cmpeq_epi8(_mm_or_si128(b, or1), v1));
        }
        if (_mm_movemask_epi8(m) != 0)
            return true;
    }
#endif
    for (; i < n; ++i) {
        if (passes(first_, bytes[i]) && (!pairs || (i + 1 < n && passes(second_, bytes[i + 1]))))
            return true;
    }
    return false;
}

template <bool Extra0, bool Extra1, bool Second>
qint64 CaseBlindSearch::nextStart(const char16_t *run, qint64 from, qint64 n) const
{
    qint64 i = from;
#if defined(__SSE2__)
    const __m128i or0 = _mm_set1_epi16(short(first_.orMask));
    const __m128i v0 = _mm_set1_epi16(short(first_.value));
    const __m128i x0 = _mm_set1_epi16(short(first_.extra));
    const __m128i y0 = _mm_set1_epi16(short(first_.extra2));
    const __m128i or1 = _mm_set1_epi16(short(second_.orMask));
    const __m128i v1 = _mm_set1_epi16(short(second_.value));
    const __m128i x1 = _mm_set1_epi16(short(second_.extra));
    const __m128i y1 = _mm_set1_epi16(short(second_.extra2));
    // The places among the 8 units at `p` where a match can begin.
    const auto starts = [&](const char16_t *p) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i m = _mm_cmpeq_epi16(_mm_or_si128(a, or0), v0);
        if (Extra0)
            m = _mm_or_si128(m, _mm_or_si128(_mm_cmpeq_epi16(a, x0), _mm_cmpeq_epi16(a, y0)));
        if (Second) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
            __m128i m1 = _mm_cmpeq_epi16(_mm_or_si128(b, or1), v1);
            if (Extra1)
                m1 = _mm_or_si128(m1, _mm_or_si128(_mm_cmpeq_epi16(b, x1), _mm_cmpeq_epi16(b, y1)));
            m = _mm_and_si128(m, m1);
        }
        return m;
    };
    // The second unit's test reads one unit past the eight.
    for (; i + 17 <= n; i += 16) {
        const __m128i lo = starts(run + i);
        const __m128i hi = starts(run + i + 8);
        // Packing narrows each 16-bit result to a byte in order, so bit k of the mask stands for
        // unit i + k. A first hit at unit 3 of hi sets bit 11, and i + 11 is returned.
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(lo, hi));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < n; ++i) {
        // The run's last unit passes on the first test alone, because its follower arrives with
        // the next run. The vector loop stops short of that unit.
        if (first_(run[i]) && (!Second || i + 1 == n || second_(run[i + 1])))
            return i;
    }
    return n;
}

qint64 CaseBlindSearch::nextCandidate(const char16_t *run, qint64 from, qint64 n) const
{
    using Find = qint64 (CaseBlindSearch::*)(const char16_t *, qint64, qint64) const;
    static constexpr Find kinds[8] = {
        &CaseBlindSearch::nextStart<false, false, false>, &CaseBlindSearch::nextStart<false, false, true>,
        &CaseBlindSearch::nextStart<false, true, false>,  &CaseBlindSearch::nextStart<false, true, true>,
        &CaseBlindSearch::nextStart<true, false, false>,  &CaseBlindSearch::nextStart<true, false, true>,
        &CaseBlindSearch::nextStart<true, true, false>,   &CaseBlindSearch::nextStart<true, true, true>,
    };
    // The bits must follow the order of the table above. For "st", S has an extra unit (4), T has
    // none (0) and a second test exists (1), which picks entry 5, <true, false, true>.
    const int kind = (first_.hasExtra ? 4 : 0) | (second_.hasExtra ? 2 : 0) | (second_.any ? 0 : 1);
    return (this->*kinds[kind])(run, from, n);
}

qint64 CaseBlindSearch::feed(const char16_t *run, qint64 n)
{
    const qint64 m = length();
    const char16_t first = needle_[0];
    const char16_t *const fold = fold_;
    for (qint64 i = 0; i < n; ++i) {
        if (matched_ == 0) {
            if (jump_) {
                i = nextCandidate(run, i, n);
                if (i == n)
                    return -1;
            }
            if (fold[run[i]] != first)
                continue;
            matched_ = 1;
        } else {
            const char16_t c = fold[run[i]];
            // Falls back through the borders without rereading text. Seeking AAB in "aaab", the
            // third a fails against B, matched_ drops from 2 to 1, A matches there and makes it 2
            // again, and b completes the match at offset 3. matched_ is below m here, so the index
            // is in range.
            while (matched_ > 0 && c != needle_[size_t(matched_)])
                matched_ = border_[size_t(matched_ - 1)];
            if (c != needle_[size_t(matched_)])
                continue;
            ++matched_;
        }
        if (matched_ == m) {
            // Keeps the longest border pending, so overlapping matches are found too. To go on,
            // the caller feeds the units after the returned offset: ABAB in "ababab" ends at 3,
            // leaves 2 matched, and feeding the remaining "ab" completes another.
            matched_ = border_[size_t(m - 1)];
            return i;
        }
    }
    return -1;
}

} // namespace glimmet
