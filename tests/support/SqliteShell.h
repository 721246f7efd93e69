#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

class QProcess;

namespace vialdex::test {

// Runs the sqlite3 shell on a file, with the SQL (or dot command) as its
// argument and input, when given, on its standard input; returns its exit
// code and output. The file must not be held by a record set.
std::pair<int, QString> sqliteShell(const QString &file, const QString &sql, const QByteArray &input = {});

// What another tool does to a file with the shell: writes it out as SQL and
// loads that into a new file in its place.
void dumpAndReload(const QString &file);

// The change counter in the file's header, which SQLite moves with every
// write; the file must not be open.
quint32 changeCounter(const QString &file);

// The sqlite3 shell as another program at work on a file: it runs the
// statements in a process of its own and then waits, inside whatever
// transaction they left open (holding its locks), until it is killed as by
// a crash (SIGKILL) or ended. A shell still running at the end is ended; it
// then rolls back what is open.
class ShellSession {
public:
    // Returns once the statements ran; throws when the shell failed on them.
    ShellSession(const QString &file, const QString &statements);
    ~ShellSession();
    ShellSession(const ShellSession &) = delete;
    ShellSession &operator=(const ShellSession &) = delete;

    // Kills the shell (SIGKILL) and waits until it is gone.
    void kill();

private:
    std::unique_ptr<QProcess> m_shell;
};

} // namespace vialdex::test
