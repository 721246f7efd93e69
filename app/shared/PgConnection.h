#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vialdex {

// One value bound to a statement's parameter; nothing stands for NULL.
using PgValue = std::optional<QByteArray>;

// A query's answer, freed with it.
class PgResult {
public:
    explicit PgResult(pg_result *result);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rows() const;
    // The rows the command changed (UPDATE, DELETE, INSERT).
    long changedRows() const;
    bool isNull(int row, int column) const;
    // Text as the server sent it; a null QString for NULL.
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    bool boolean(int row, int column) const;

private:
    pg_result *m_result;
};

// Asked for the password when the server wants one that libpq could not
// find (in ~/.pgpass); nothing when the user gave none. The password is
// used for connecting only, and never kept by the program.
using PasswordRequest = std::function<std::optional<QString>(const QString &database)>;

// A connection to a PostgreSQL server, given as a libpq connection string
// or URI. Every statement is sent with its values bound apart from the SQL.
//
// A server that is not on this machine is always reached through TLS with
// its certificate and name checked (sslmode=verify-full), whatever the
// connection string says.
//
// A connection that breaks is reset at the next statement; while the
// server cannot be reached, every statement fails with a sentence that
// says so.
class PgConnection {
public:
    // Throws DatabaseOpenError when the server cannot be reached or refuses.
    PgConnection(const QString &conninfo, const PasswordRequest &askPassword = {});
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // "database on host as user", for captions and messages; never the
    // password.
    const QString &displayName() const { return m_displayName; }

    // Runs one statement with its values bound; throws RecordSetError with
    // a sentence for the user when it fails.
    PgResult exec(const char *sql, const std::vector<PgValue> &values = {});
    PgResult exec(const QString &sql, const std::vector<PgValue> &values = {});

    // Runs a query and hands its rows to visit one at a time, without
    // holding the whole answer; visit returns false to stop reading. What
    // visit throws reaches the caller once the connection is free again.
    bool forEachRow(const QString &sql, const std::function<bool(const PgResult &row)> &visit);

    // Whether the server told of a change by another connection on the
    // channel since the last call; reads what has arrived without waiting.
    bool takeNotification(const char *channel);
    // The socket to watch for notifications; -1 when not connected.
    int socket() const;

    // Called once when the connection broke, with a sentence for the user;
    // called again only after the connection worked once more.
    void setLostHandler(std::function<void(const QString &)> handler) { m_onLost = std::move(handler); }
    // Called after the connection was made again (to listen again).
    void setResetHandler(std::function<void()> handler) { m_onReset = std::move(handler); }

    bool isConnected() const;

private:
    void reconnectWhenBroken();
    void cancelRunningQuery();
    [[noreturn]] void failWith(pg_result *result);
    QString lostText() const;

    std::unique_ptr<pg_conn, void (*)(pg_conn *)> m_conn;
    QString m_displayName;
    bool m_lostTold = false;
    std::function<void(const QString &)> m_onLost;
    std::function<void()> m_onReset;
};

// Whether the connection string names only this machine: no host (the
// default socket), a socket folder, or the loopback address.
bool namesOnlyThisMachine(const QString &conninfo);

} // namespace vialdex
