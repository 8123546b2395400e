/*
 * Starts the script binary as a child process, feeds it lines and collects what it prints. A whole
 * run sends its input at once, closes the channel so that the child sees the end of input, and
 * gathers the output after the child has ended. A session keeps the child alive between sends and
 * reads, and one deadline, begun in the constructor, covers them all.
 */
#include "ScriptProcess.h"

#include <QJsonDocument>

namespace glimmet::test {

namespace {

QList<QByteArray> splitLines(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    // Output that ends in a line end splits into one empty entry too many: "a\nb\n" gives a, b and
    // "". One entry goes, so a blank line printed last is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString scriptBinary()
{
    return QStringLiteral(GLIMMET_SCRIPT_BINARY);
}

QJsonObject ScriptOutput::object(int i) const
{
    if (i < 0 || i >= lines.size())
        return {};
    return QJsonDocument::fromJson(lines[i]).object();
}

QList<QJsonObject> ScriptOutput::states() const
{
    QList<QJsonObject> result;
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject o = object(i);
        if (o.contains(QLatin1String("title")))
            result.append(o);
    }
    return result;
}

ScriptOutput runScript(const QByteArray &input, int timeoutMs)
{
    return runScriptUnder({}, input, timeoutMs);
}

ScriptOutput runScriptUnder(const QStringList &wrapper, const QByteArray &input, int timeoutMs)
{
    ScriptOutput out;
    QProcess p;
    if (wrapper.isEmpty())
        p.start(scriptBinary(), {});
    else
        p.start(wrapper.first(), wrapper.mid(1) + QStringList{scriptBinary()});
    // A program that did not start leaves the defaults: not finished, exit code -1, no lines.
    if (!p.waitForStarted(timeoutMs))
        return out;
    p.write(input);
    p.closeWriteChannel();
    out.finished = p.waitForFinished(timeoutMs);
    if (!out.finished) {
        p.kill();
        // Waits after the kill so that the exit status and the remaining output are settled before
        // they are read.
        p.waitForFinished();
    }
    out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    out.lines = splitLines(p.readAllStandardOutput());
    out.errorText = p.readAllStandardError();
    return out;
}

ScriptSession::ScriptSession(int timeoutMs) : deadline_(timeoutMs)
{
    process_.start(scriptBinary(), {});
    started_ = process_.waitForStarted(int(deadline_.remainingTime()));
}

ScriptSession::~ScriptSession()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

void ScriptSession::send(const QByteArray &lines)
{
    process_.write(lines);
}

std::optional<QByteArray> ScriptSession::readLine()
{
    while (!process_.canReadLine()) {
        // Checked only when no whole line is buffered, so lines that arrived earlier are still
        // handed out after the process has ended.
        if (deadline_.hasExpired() || process_.state() == QProcess::NotRunning)
            return std::nullopt;
        // The time left can reach 0 after the check above; 1 ms is the least that is waited.
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline_.remainingTime())));
    }
    QByteArray line = process_.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

bool ScriptSession::finish(QList<QByteArray> &rest)
{
    process_.closeWriteChannel();
    QByteArray out;
    while (process_.state() != QProcess::NotRunning && !deadline_.hasExpired()) {
        process_.waitForFinished(int(qMax<qint64>(1, deadline_.remainingTime())));
        // Pieces are joined first and split later, since a piece may stop in the middle of a line.
        out += process_.readAllStandardOutput(); // keep the pipe flowing
    }
    out += process_.readAllStandardOutput();
    rest += splitLines(out);
    return process_.state() == QProcess::NotRunning;
}

} // namespace glimmet::test
