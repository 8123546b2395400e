#include "guide/GuideArguments.h"

namespace glimmet::guide {

QStringView skipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.sliced(i);
}

QStringView trimBlanks(QStringView text)
{
    text = skipBlanks(text);
    qsizetype n = text.size();
    while (n > 0 && isBlank(text[n - 1]))
        --n;
    return text.first(n);
}

QStringView takeWord(QStringView &rest)
{
    qsizetype i = 0;
    while (i < rest.size() && !isBlank(rest[i]))
        ++i;
    const QStringView word = rest.first(i);
    rest = rest.sliced(i);
    return word;
}

QString takeArgument(QStringView &rest)
{
    rest = skipBlanks(rest);
    if (rest.isEmpty() || rest[0] != u'"')
        return takeWord(rest).toString();
    QString out;
    qsizetype i = 1;
    for (; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'"')
            break;
        if (c == u'\\' && i + 1 < rest.size() && rest[i + 1] == u'"') {
            out += u'"';
            ++i;
            continue;
        }
        out += c;
    }
    rest = rest.sliced(std::min(i + 1, rest.size()));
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
    if (!isDigits(digits))
        return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace glimmet::guide
