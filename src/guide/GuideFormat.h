// The line rules of the guide format, as the viewer reads it.
//
// A guide is read line by line; these functions judge and change one line at
// a time and hold no state. Positions in a guide line count from 1 in the
// comments, as the reader's rules are stated; the code works on 0-based
// QString indices. Texts are UTF-16 code units. Where letter case is ignored
// each code unit is compared by its simple upper-case form (foldUpper), so
// no comparison changes a length.
#pragma once

#include "guide/LetterCase.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace glimmet::guide {

// A node search gives up after this many read attempts (while the guard is on).
constexpr int kSearchAttempts = 32760;

// Whether `text` begins with `prefix`, letter case ignored. A text shorter
// than the prefix never does; an empty prefix begins every text.
bool startsWithIgnoringCase(QStringView text, QStringView prefix);
// Whether the two texts have the same length and are equal, case ignored.
bool equalsIgnoringCase(QStringView a, QStringView b);

// One preparation pass: a command, what replaces it, and whether letter
// case is ignored when the command is looked for.
struct PreparationPass {
    QStringView command;
    QStringView replacement;
    bool ignoreCase;
};

// The eight passes, in their order: bold on and off, italic on and off, the
// two colour commands (removed), "SYSTEM" (becomes "LINK") and the tab
// character (becomes seven blanks).
constexpr int kPreparationPasses = 8;
const PreparationPass &preparationPass(int index); // 0 <= index < 8

// Runs one pass over `line` and returns the changed line. The pass fixes its
// last position E = length + 1 when it begins and visits the positions 1 to
// E in order; at a match the line becomes its text before the match, the
// replacement and its text after the match, and the pass goes on at the next
// position of the changed line. The character that moved into the matched
// position is thus not looked at again, and a lengthening pass never looks
// beyond E. Linear in the line's length.
QString runPreparationPass(const QString &line, const PreparationPass &pass);
// The same pass written into `out`, whose room is reused: returns false and
// leaves `out` as it is when the pass changes nothing; otherwise `out` holds
// the changed line. `line` must not view `out`'s characters.
bool runPreparationPassInto(QStringView line, const PreparationPass &pass, QString &out);
// All eight passes, in order.
QString prepareLine(const QString &line);

// All eight passes, in order, for one line after another: the passes write
// into two working lines kept from call to call, so a page's lines cost no
// allocation once the working lines have grown to the longest of them.
class LinePreparation {
public:
    // `line` after the eight passes: `line` itself when no pass changes it,
    // else one of the working lines. Valid until the next call or until
    // `line` changes or goes.
    const QString &prepare(const QString &line);

private:
    QString first_;
    QString second_;
};

// "@ENDNODE" exactly, case ignored: the end line that adds nothing to the page.
bool isBareEndLine(QStringView line);
// The first eight characters are "@ENDNODE", case ignored: the line ends the node.
bool beginsEndLine(QStringView line);

// The quoted form of a node reference: its first six characters, a double
// quote, the rest, a double quote. "@NODE Main" gives "@NODE \"Main\"".
QString quotedForm(const QString &reference);

// Which form of a reference a line begins with (case ignored); the plain
// form is tried first.
enum class HeaderMatch { None, Plain, Quoted };
HeaderMatch matchHeader(QStringView line, QStringView reference, QStringView quoted);

// The node title of a header line whose first `matchedLength` characters
// matched: the text from position matchedLength + 3, without the line's last
// character. Nothing when that length would be negative (the title shown
// before stays); empty when it is 0.
std::optional<QString> headerTitle(QStringView line, qsizetype matchedLength);

// The file a cross-file reference names, from the "/" scan: the text from
// the seventh character (after a double quote that stands there) up to the
// last "/". Nothing when the reference holds no "/" or the cut would be
// negative; `crossFile` tells whether the reference holds a "/" at all.
struct CrossFileName {
    bool crossFile = false;
    bool named = false;
    QString name;
};
CrossFileName crossFileName(const QString &reference);

// A guide path: its last five characters, upper-cased, are "GUIDE".
bool namesGuide(QStringView path);

} // namespace glimmet::guide
