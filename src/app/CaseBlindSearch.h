// A search for a text with letter case ignored, over a text handed in runs.
//
// Each code unit is compared by its simple upper-case form (foldUpper,
// guide/LetterCase.h), as findIgnoringCase compares them, and the answers
// are the same. The search is Knuth-Morris-Pratt over the upper-case forms,
// so it stays linear however the texts repeat themselves; where no part of a
// match is pending it jumps to the next unit that can begin one (the units
// whose upper case is the sought text's first), several at a time, and
// folds only those.
#pragma once

#include <QStringView>

#include <vector>

namespace glimmet {

class CaseBlindSearch {
public:
    // `what` must not be empty.
    explicit CaseBlindSearch(QStringView what);

    // Feeds the next run of the text; gives the offset in the run of the
    // last unit of the first match that ends in it, or -1. Runs go on where
    // the previous one stopped, so a match may span several.
    qint64 feed(const char16_t *run, qint64 n);
    qint64 length() const { return qint64(needle_.size()); }
    // Whether the units fed so far end with the start of a match.
    bool pending() const { return matched_ > 0; }

    // Whether the units of `bytes` in UTF-8 or Windows-1252 may hold the
    // start of a match, when no part of one is pending: false only when
    // they surely do not, so that they need not be decoded. In both
    // encodings only an ASCII byte gives a unit whose upper case is ASCII.
    // With `alone` the units are a chunk whose units all follow each other
    // in the text, and the sought text's second unit is looked for too.
    bool mayStartIn(const uchar *bytes, qint64 n, bool alone) const;

private:
    // Units whose upper case is one unit of needle_: those u with
    // (u | orMask) == value, or u == extra or extra2 when hasExtra.
    struct UnitTest {
        char16_t orMask = 0;
        char16_t value = 0;
        char16_t extra = 0;
        char16_t extra2 = 0;
        bool hasExtra = false;
        bool any = false; // too many units: every unit may be one
        bool operator()(char16_t u) const
        {
            return any || char16_t(u | orMask) == value || (hasExtra && (u == extra || u == extra2));
        }
    };
    static UnitTest testFor(char16_t upper);
    template <bool Extra0, bool Extra1, bool Second>
    qint64 nextStart(const char16_t *run, qint64 from, qint64 n) const;
    qint64 nextCandidate(const char16_t *run, qint64 from, qint64 n) const;

    std::vector<char16_t> needle_;
    std::vector<qint64> border_;
    const char16_t *fold_ = nullptr; // foldUpper of each unit
    qint64 matched_ = 0;
    // Where no part of a match is pending, a match can begin only at a unit
    // that passes first_ followed by one that passes second_: the search
    // jumps to the next such place (jump_ false: first_ lets too many pass).
    UnitTest first_;
    UnitTest second_;
    bool jump_ = false;
    // mayStartIn looks at bytes for first_ (for second_ as well): both are
    // ASCII, neither an LF (the unit of a CR or of CR LF) and they pass no
    // unit beyond ASCII.
    bool byteFirst_ = false;
    bool byteSecond_ = false;
};

} // namespace glimmet
