// ScriptDriver: runs the viewer on the headless platform, one action a line,
// as `glimmet-script` does.
//
// Lines are UTF-8; a line that is not valid UTF-8 is read as Latin-1, as
// the desktop reads its command line. A line is an action
// word, optionally followed by exactly one blank and its argument, which is
// taken verbatim (it may be empty and may hold blanks, quotes and
// backslashes); actions are lower case. A CR before the line's LF belongs to
// the line end and is dropped, as is a UTF-8 byte-order mark opening a
// line. Empty lines, and lines of blanks and tabs only, are ignored;
// they still count in the line numbers.
//
// Each line is handled in this order:
//  1. An unknown action or a malformed argument gives an error line, always.
//  2. `state` prints the state object (StateJson.h); its `messages` are the
//     message boxes shown since the previous state line. Before `start`
//     there is no window, and `state` gives an error line.
//  3. After the program has ended, every other action is ignored.
//  4. Before `start`, only `appdir`, `dialog` and `answer` are accepted
//     (they set up the platform); every other action gives an error line.
//     `start` is accepted once.
//  5. An action whose window is not open (`type`, `findbutton`, `findcancel`,
//     `key search`), `edit` while the text box is hidden, or `slink K` with
//     no styled page on view or no link K on it, gives an error line;
//     `close find|about|help` with that window not open does nothing.
//  6. The action runs on the window.
// An error line is {"error": "line N: <what is wrong>: <the line>"}.
//
// Arguments: twips (`resize`, `move`) are decimals, "-"? digits ("." digits)?,
// within a float's range; other numbers are integers, "-"? digits. `click`
// takes 0 to 159 and key and button codes fit an int; a scroll position or a
// selection beyond any range is clamped by the control, and a menu item
// number that names no item is a click on nothing. `appdir` drops trailing
// "/"s. Words (`file`, `tb`, `main` ...) are lower case; shortcut names
// (`ctrl+s` ... `f3`) ignore letter case.
//
// Actions that a user could not perform do nothing, without an error: a
// click on a menu item that is hidden, disabled, a separator or not there,
// or on an item of a hidden menu, or on a disabled button of the styled
// page's navigation bar (`snav`).
#pragma once

#include "platform/headless/HeadlessPlatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace glimmet {

class MainWindow;

class ScriptDriver {
public:
    // `programFolder`: the folder the platform reports until an `appdir`
    // action names another (without a trailing "/").
    explicit ScriptDriver(const QString &programFolder);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver &) = delete;
    ScriptDriver &operator=(const ScriptDriver &) = delete;

    // Runs one input line (its LF removed) and returns what it prints: one
    // JSON line without its line end, or an empty array when it prints
    // nothing. Lines are numbered from 1 in the order they are given.
    QByteArray runLine(const QByteArray &line);

    // Whether `start` has run, and whether the program has ended since.
    bool started() const { return w_ != nullptr; }
    bool ended() const;

    const HeadlessPlatform &host() const { return host_; }

private:
    QByteArray error(const QString &what) const;
    QByteArray state();

    HeadlessPlatform host_;
    std::unique_ptr<MainWindow> w_;
    int lineNumber_ = 0;
    QString line_; // the line being run, for error texts
};

} // namespace glimmet
