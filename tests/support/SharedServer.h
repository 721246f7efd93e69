#pragma once

// The private PostgreSQL server that tests/support/pg_server.sh starts for
// the tests of the shared database, listening on a socket in its folder.

#include <QString>
#include <QtGlobal>

namespace vialdex::test {

// The server's folder, which holds its socket.
inline QString serverFolder()
{
    return qEnvironmentVariable("VIALDEX_TEST_PG_DIR");
}

// A libpq connection string for the database on that server, as its owner.
inline QString connectionTo(const QString &database)
{
    return QStringLiteral("host=%1 dbname=%2 user=vialdex_admin").arg(serverFolder(), database);
}

} // namespace vialdex::test
