// Runs the glimmet-script binary as a separate process, the way scripts use
// it: actions on standard input, JSON lines on standard output.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace glimmet::test {

// The glimmet-script binary of this build.
QString scriptBinary();

// What one whole run printed.
struct ScriptOutput {
    bool finished = false; // ended by itself within the time allowed
    int exitCode = -1;
    QList<QByteArray> lines; // standard output, one entry a line, no line ends
    QByteArray errorText;    // standard error

    // Line i parsed as a JSON object; an empty object when it is none.
    QJsonObject object(int i) const;
    // The lines that are state objects (they hold "title"), parsed.
    QList<QJsonObject> states() const;
};

// Feeds `input` to a new glimmet-script, closes its input and waits at most
// `timeoutMs` for it to end; a run that does not end is killed.
ScriptOutput runScript(const QByteArray &input, int timeoutMs = 20000);
// The same run under `wrapper` (a program and its arguments, such as
// setpriv), which is given glimmet-script's path as its last argument.
ScriptOutput runScriptUnder(const QStringList &wrapper, const QByteArray &input, int timeoutMs = 20000);

// An interactive run: send lines, read answers as they come, all within one
// deadline. The process is killed when the session is destroyed unfinished.
class ScriptSession {
public:
    explicit ScriptSession(int timeoutMs);
    ~ScriptSession();
    bool started() const { return started_; }
    void send(const QByteArray &lines);
    // The next output line, or nothing when the deadline passes or the
    // process ends first.
    std::optional<QByteArray> readLine();
    // Closes the input and waits for the end; the remaining lines are
    // appended to `rest`. False when the deadline passed.
    bool finish(QList<QByteArray> &rest);
    int exitCode() const { return process_.exitCode(); }
    bool exitedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }
    QByteArray errorText() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    QDeadlineTimer deadline_;
    bool started_ = false;
};

} // namespace glimmet::test
