/*
 * Cuts guide text into blanks, words, quoted arguments and numbers. The take functions consume
 * their input: each moves the caller's view past what it returned, so successive calls read
 * successive arguments. Views returned here point into the caller's text, which must outlive them;
 * takeArgument returns a copy because it may have to unescape.
 */
#include "guide/GuideArguments.h"

#include <algorithm>

namespace glimmet::guide {

// The loops below read the code units through a pointer rather than
// QStringView's bounds-checked operator[]: they run on every command of a
// page.

QStringView skipBlanks(QStringView text)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(QChar(d[i])))
        ++i;
    return text.sliced(i);
}

QStringView trimBlanks(QStringView text)
{
    // Leading blanks go first, so a text of blanks alone is already empty here and the loop below
    // does not run.
    text = skipBlanks(text);
    const char16_t *d = text.utf16();
    qsizetype n = text.size();
    while (n > 0 && isBlank(QChar(d[n - 1])))
        --n;
    return text.first(n);
}

QStringView takeWord(QStringView &rest)
{
    const char16_t *d = rest.utf16();
    const qsizetype n = rest.size();
    qsizetype i = 0;
    while (i < n && !isBlank(QChar(d[i])))
        ++i;
    const QStringView word = rest.first(i);
    rest = rest.sliced(i);
    return word;
}

QString takeArgument(QStringView &rest)
{
    rest = skipBlanks(rest);
    if (rest.isEmpty() || rest.front() != u'"')
        return takeWord(rest).toString();
    // Most quoted texts hold no `\"`: up to the first double quote at once.
    const qsizetype quote = rest.indexOf(u'"', 1);
    // No escape before the first quote, or no quote at all. For `"a b" c`, quote is 4: the result
    // is `a b` and ` c` is left. Unclosed, end is the size, and the min keeps the slice within the
    // text.
    if (quote < 0 || rest[quote - 1] != u'\\') {
        const qsizetype end = quote < 0 ? rest.size() : quote;
        QString out = rest.sliced(1, end - 1).toString();
        rest = rest.sliced(std::min(end + 1, rest.size()));
        return out;
    }
    const char16_t *d = rest.utf16();
    const qsizetype n = rest.size();
    QString out;
    out.reserve(n);
    qsizetype from = 1; // start of the text not yet copied
    qsizetype i = 1;
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c == u'"')
            break;
        // Copies the run before the backslash, then the quote, and steps over both: `"a\"b"` gives
        // `a"b`. A backslash before anything else is kept as text.
        if (c == u'\\' && i + 1 < n && d[i + 1] == u'"') {
            out.append(QStringView(d + from, i - from));
            out.append(u'"');
            ++i;
            from = i + 1;
        }
    }
    out.append(QStringView(d + from, i - from));
    rest = rest.sliced(std::min(i + 1, n));
    return out;
}

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool parseWhole(QStringView text, int &value)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-'))
        digits = digits.sliced(1);
    // Checked before toInt, which would also accept white space around the number.
    if (!isDigits(digits))
        return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Only a number too large for int fails here, as 2147483648 does; value then keeps what the
    // caller put in it.
    if (ok)
        value = v;
    return ok;
}

} // namespace glimmet::guide
