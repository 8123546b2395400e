#include "app/CaseBlindSearch.h"

#include "guide/LetterCase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glimmet {

namespace {

// The units whose upper case is `upper`, up to four of them; the count
// found (more than four: 5).
int unitsWithUpper(char16_t upper, char16_t out[4])
{
    if (upper < 0x80) {
        char16_t some[3];
        const int n = codeUnitsWithUpper(upper, some);
        for (int i = 0; i < n; ++i)
            out[i] = some[i];
        return n;
    }
    // Beyond ASCII the forms are found once for each first unit sought
    // (a search repeated for the same text asks again and again).
    thread_local char16_t lastUpper = 0;
    thread_local int lastCount = 0;
    thread_local char16_t last[4] = {};
    if (lastCount == 0 || lastUpper != upper) {
        int n = 0;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            if (foldUpper(char16_t(c)) == upper) {
                if (n < 4)
                    last[n] = char16_t(c);
                ++n;
            }
        }
        lastUpper = upper;
        lastCount = n > 4 ? 5 : n;
    }
    for (int i = 0; i < lastCount && i < 4; ++i)
        out[i] = last[i];
    return lastCount;
}

} // namespace

CaseBlindSearch::CaseBlindSearch(QStringView what) : needle_(size_t(what.size())), border_(size_t(what.size()), 0)
{
    for (qsizetype j = 0; j < what.size(); ++j)
        needle_[size_t(j)] = foldUpper(what[j].unicode());
    // border_[j]: length of the longest proper border of needle_[0..j].
    for (size_t j = 1, k = 0; j < needle_.size(); ++j) {
        while (k > 0 && needle_[j] != needle_[k])
            k = size_t(border_[k - 1]);
        if (needle_[j] == needle_[k])
            ++k;
        border_[j] = qint64(k);
    }
    if (needle_.empty())
        return;
    const int n = unitsWithUpper(needle_[0], starts_);
    jump_ = n >= 1 && n <= 4;
    for (int i = n; jump_ && i < 4; ++i)
        starts_[i] = starts_[0];
}

qint64 CaseBlindSearch::nextCandidate(const char16_t *run, qint64 from, qint64 n) const
{
    qint64 i = from;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(short(starts_[0]));
    const __m128i b = _mm_set1_epi16(short(starts_[1]));
    const __m128i c = _mm_set1_epi16(short(starts_[2]));
    const __m128i d = _mm_set1_epi16(short(starts_[3]));
    const auto hits = [&](const char16_t *p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b)),
                            _mm_or_si128(_mm_cmpeq_epi16(v, c), _mm_cmpeq_epi16(v, d)));
    };
    for (; i + 32 <= n; i += 32) {
        const __m128i any = _mm_or_si128(_mm_or_si128(hits(run + i), hits(run + i + 8)),
                                         _mm_or_si128(hits(run + i + 16), hits(run + i + 24)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        const int mask = _mm_movemask_epi8(hits(run + i));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = run[i];
        if (u == starts_[0] || u == starts_[1] || u == starts_[2] || u == starts_[3])
            return i;
    }
    return n;
}

qint64 CaseBlindSearch::feed(const char16_t *run, qint64 n)
{
    const qint64 m = length();
    const char16_t first = needle_[0];
    for (qint64 i = 0; i < n; ++i) {
        if (matched_ == 0) {
            if (jump_) {
                i = nextCandidate(run, i, n);
                if (i == n)
                    return -1;
            } else if (foldUpper(run[i]) != first) {
                continue;
            }
            matched_ = 1;
        } else {
            const char16_t c = foldUpper(run[i]);
            while (matched_ > 0 && c != needle_[size_t(matched_)])
                matched_ = border_[size_t(matched_ - 1)];
            if (c != needle_[size_t(matched_)])
                continue;
            ++matched_;
        }
        if (matched_ == m) {
            matched_ = border_[size_t(m - 1)];
            return i;
        }
    }
    return -1;
}

} // namespace glimmet
