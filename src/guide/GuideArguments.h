// The argument rules shared by a guide's command lines and its in-line
// commands: blanks are spaces and tabs; an argument is a quoted text (to the
// next double quote, `\"` standing for a double quote; unclosed: to the end)
// or a word (to the next blank).
#pragma once

#include <QString>
#include <QStringView>

namespace glimmet::guide {

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// `text` without its leading blanks.
QStringView skipBlanks(QStringView text);
// `text` without its leading and trailing blanks.
QStringView trimBlanks(QStringView text);
// The first argument of `rest` (after its leading blanks); `rest` is left
// just past it. Empty when `rest` holds only blanks.
QString takeArgument(QStringView &rest);
// The word at the start of `rest` (no blanks skipped), to the first blank;
// `rest` is left at that blank.
QStringView takeWord(QStringView &rest);
// Whether `text` is one or more ASCII digits.
bool isDigits(QStringView text);
// A whole number with an optional sign; nothing when `text` is not one or
// does not fit in an int.
bool parseWhole(QStringView text, int &value);

} // namespace glimmet::guide
