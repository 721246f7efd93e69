#include "SqliteShell.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace vialdex::test {

std::pair<int, QString> sqliteShell(const QString &file, const QString &sql, const QByteArray &input)
{
    QProcess shell;
    QStringList arguments{file};
    if (!sql.isEmpty())
        arguments << sql;
    shell.start(QStringLiteral("sqlite3"), arguments);
    shell.write(input);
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

quint32 changeCounter(const QString &file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly) || !database.seek(24))
        throw std::runtime_error("cannot read " + file.toStdString());
    const QByteArray bytes = database.read(4);
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 | quint32(quint8(bytes[2])) << 8
           | quint32(quint8(bytes[3]));
}

} // namespace vialdex::test
