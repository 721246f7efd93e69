/*
 * Drives the sqlite3 command-line shell as a separate process, either for one run to its end or as
 * a session left waiting with its transaction open. A session stays alive because its input
 * channel is kept open; closing the channel ends it in order, while kill() ends it at once. Waits
 * are limited to 30 seconds each.
 */
#include "tests/support/SqliteShell.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

#include <csignal>

namespace vialdex::test {

std::pair<int, QString> sqliteShell(const QString &file, const QString &sql, const QByteArray &input)
{
    QProcess shell;
    QStringList arguments{file};
    if (!sql.isEmpty())
        arguments << sql;
    shell.start(QStringLiteral("sqlite3"), arguments);
    shell.write(input);
    // Without an end of input, a shell given no SQL argument would go on waiting for more.
    shell.closeWriteChannel();
    shell.waitForFinished(30000);
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError())};
}

void dumpAndReload(const QString &file)
{
    const auto [dumped, dump] = sqliteShell(file, QStringLiteral(".dump"));
    if (dumped != 0 || !QFile::remove(file))
        throw std::runtime_error("cannot dump " + file.toStdString());
    const auto [loaded, output] = sqliteShell(file, QString(), dump.toUtf8());
    if (loaded != 0)
        throw std::runtime_error("cannot load the dump: " + output.toStdString());
}

ShellSession::ShellSession(const QString &file, const QString &statements) : m_shell(std::make_unique<QProcess>())
{
    // -bail: a failed statement ends the shell before it says it is done.
    m_shell->start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    // The shell works through its input in order, so "done" is printed after the statements have
    // run.
    m_shell->write(statements.toUtf8() + "\n.print done\n");
    QByteArray output;
    // The output can arrive in pieces, so it is gathered until the marker is whole.
    while (!output.contains("done\n") && m_shell->waitForReadyRead(30000))
        output += m_shell->readAllStandardOutput();
    if (!output.contains("done\n"))
        throw std::runtime_error("the sqlite3 shell failed: " + m_shell->readAllStandardError().toStdString());
}

ShellSession::~ShellSession()
{
    if (m_shell->state() == QProcess::NotRunning)
        return;
    m_shell->closeWriteChannel();
    if (!m_shell->waitForFinished(30000))
        kill();
}

void ShellSession::kill()
{
    const qint64 pid = m_shell->processId(); // 0 once it ended: never kill(0), the whole process group
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    m_shell->waitForFinished(30000);
}

quint32 changeCounter(const QString &file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly) || !database.seek(24))
        throw std::runtime_error("cannot read " + file.toStdString());
    const QByteArray bytes = database.read(4);
    // The highest byte comes first: 00 00 01 02 gives 258. The cast through quint8 keeps a byte of
    // 128 or more from turning negative.
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 | quint32(quint8(bytes[2])) << 8
           | quint32(quint8(bytes[3]));
}

} // namespace vialdex::test
