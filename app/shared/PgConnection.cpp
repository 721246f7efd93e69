/*
 * Wraps libpq so that callers work with bound values, owned results and thrown sentences. The
 * constructor parses the connection text, puts its own options over it, connects, and asks for a
 * password only when the first try shows that one is needed. Each statement then passes through
 * reconnectWhenBroken before it is sent and through failWith when it fails; both share m_lostTold,
 * so one outage reaches the lost handler once. A query read row by row must be drained to its end
 * before the connection can take the next statement.
 */
#include "app/shared/PgConnection.h"

#include "app/records/store/RecordStore.h"
#include "app/records/store/Sentence.h"

#include <QCoreApplication>
#include <QStringList>

#include <libpq-fe.h>

#include <cstring>
#include <exception>

namespace vialdex {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PgConnection", text);
}

// SQLSTATE classes and codes the program words itself.
constexpr const char *kNoPrivilege = "42501";
constexpr const char *kReadOnlyTransaction = "25006";

bool isLocalHost(const QString &host)
{
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'))
           || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

// The keywords and values of a connection string, as libpq reads it.
struct ConnectionOptions {
    std::vector<QByteArray> keywords;
    std::vector<QByteArray> values;

    QString value(const char *keyword) const
    {
        for (std::size_t i = 0; i < keywords.size(); ++i)
            if (keywords[i] == keyword)
                return QString::fromUtf8(values[i]);
        return {};
    }
    // Replaces the value in place when the keyword is present, so each keyword occurs once and a
    // value set later overrides the one from the connection text.
    void set(const char *keyword, const QByteArray &value)
    {
        for (std::size_t i = 0; i < keywords.size(); ++i) {
            if (keywords[i] == keyword) {
                values[i] = value;
                return;
            }
        }
        keywords.emplace_back(keyword);
        values.push_back(value);
    }
};

ConnectionOptions parseOptions(const QString &conninfo)
{
    char *error = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!parsed) {
        // The parser leaves error null when it ran out of memory. The text is copied into reason
        // before the buffer is freed.
        const QString reason = error ? QString::fromUtf8(error).trimmed() : tr("not enough memory");
        PQfreemem(error);
        throw DatabaseOpenError(DatabaseOpenError::Reason::Other,
                                tr("The shared database cannot be opened: its connection text is not valid (%1).")
                                    .arg(reason));
    }
    ConnectionOptions options;
    for (const PQconninfoOption *option = parsed; option->keyword; ++option) {
        // The parser lists every option it knows, most without a value; only those actually given
        // are kept. The list ends at a null keyword.
        if (option->val && *option->val)
            options.set(option->keyword, QByteArray(option->val));
    }
    PQconninfoFree(parsed);
    return options;
}

// One remote entry makes the whole list remote: "localhost,db.example" gives false. An address in
// hostaddr counts too, since libpq connects to it even when host says localhost.
bool hostsAreLocal(const ConnectionOptions &options)
{
    const QString hosts = options.value("host");
    const QString addresses = options.value("hostaddr");
    // Empty entries are kept here, because an empty host stands for the default socket; an absent
    // host gives one empty entry and so counts as local.
    for (const QString &host : hosts.split(QLatin1Char(',')))
        if (!isLocalHost(host.trimmed()))
            return false;
    for (const QString &address : addresses.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!isLocalHost(address.trimmed()))
            return false;
    return true;
}

// The arrays only borrow the bytes held in options, which must stay unchanged until the call
// returns. Both end with a null pointer, as libpq requires, and the final 0 keeps it from reading
// dbname as a further connection string.
pg_conn *connectWith(const ConnectionOptions &options)
{
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (std::size_t i = 0; i < options.keywords.size(); ++i) {
        keywords.push_back(options.keywords[i].constData());
        values.push_back(options.values[i].constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keywords.data(), values.data(), 0);
}

// Also works on a connection that failed, which is how the password question can name the database
// before there is a session.
QString describe(pg_conn *conn)
{
    const QString database = QString::fromUtf8(PQdb(conn));
    QString host = QString::fromUtf8(PQhost(conn));
    if (host.startsWith(QLatin1Char('/')))
        host = tr("this computer");
    return tr("%1 on %2 as %3").arg(database, host, QString::fromUtf8(PQuser(conn)));
}

QString serverText(const char *text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

} // namespace

PgResult::PgResult(pg_result *result)
    : m_result(result)
{
}

PgResult::~PgResult()
{
    PQclear(m_result);
}

PgResult::PgResult(PgResult &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr))
{
}

// Swaps instead of freeing: the result held before goes to other and is cleared when other is
// destroyed.
PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    std::swap(m_result, other.m_result);
    return *this;
}

int PgResult::rows() const
{
    return PQntuples(m_result);
}

// A command that reports no count yields an empty text, which becomes 0.
long PgResult::changedRows() const
{
    return std::strtol(PQcmdTuples(m_result), nullptr, 10);
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

QString PgResult::text(int row, int column) const
{
    if (isNull(row, column))
        return {};
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

// NULL reads as 0, because libpq returns an empty text for it; use isNull where the difference
// matters.
qint64 PgResult::integer(int row, int column) const
{
    return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

// Relies on results being asked for in text format, where true is sent as "t". NULL gives false.
bool PgResult::boolean(int row, int column) const
{
    return PQgetvalue(m_result, row, column)[0] == 't';
}

bool namesOnlyThisMachine(const QString &conninfo)
{
    return hostsAreLocal(parseOptions(conninfo));
}

PgConnection::PgConnection(const QString &conninfo, const PasswordRequest &askPassword)
    : m_conn(nullptr, PQfinish)
{
    ConnectionOptions options = parseOptions(conninfo);
    // Done after parsing, so that it overrides any sslmode in the connection text, and before the
    // first connection attempt.
    if (!hostsAreLocal(options))
        options.set("sslmode", "verify-full");
    options.set("application_name", "Vialdex");
    m_conn.reset(connectWith(options));
    // True only if the server wanted a password and none was available, so a wrong password in the
    // connection text leads straight to the error below. The user is asked once; declining leaves
    // the failed connection in place, and its message is the one thrown.
    if (PQstatus(m_conn.get()) != CONNECTION_OK && PQconnectionNeedsPassword(m_conn.get()) && askPassword) {
        const std::optional<QString> password = askPassword(describe(m_conn.get()));
        if (password) {
            options.set("password", password->toUtf8());
            m_conn.reset(connectWith(options));
            options.set("password", QByteArray()); // not kept longer than the connecting
        }
    }
    if (PQstatus(m_conn.get()) != CONNECTION_OK) {
        throw DatabaseOpenError(DatabaseOpenError::Reason::Other,
                                tr("The shared database cannot be opened.\n\nThe server answers: %1")
                                    .arg(asSentence(serverText(PQerrorMessage(m_conn.get())))));
    }
    // Stored now because lostText needs the name while the server is away.
    m_displayName = describe(m_conn.get());
}

PgConnection::~PgConnection() = default;

// Reports the state libpq last saw. A link that dropped silently still counts as connected until a
// read or a send fails.
bool PgConnection::isConnected() const
{
    return PQstatus(m_conn.get()) == CONNECTION_OK;
}

int PgConnection::socket() const
{
    return isConnected() ? PQsocket(m_conn.get()) : -1;
}

QString PgConnection::lostText() const
{
    return tr("The shared database server %1 cannot be reached, so this step was not done. The next command "
              "tries again.").arg(m_displayName);
}

// Each statement first makes a broken connection again, so that a server
// that went away and came back is used at the next command.
void PgConnection::reconnectWhenBroken()
{
    if (isConnected())
        return;
    PQreset(m_conn.get());
    if (!isConnected()) {
        if (!m_lostTold && m_onLost)
            m_onLost(lostText());
        // Set even without a handler, so a handler installed during an outage hears only of the
        // next one.
        m_lostTold = true;
        throw RecordSetError(lostText());
    }
    m_lostTold = false;
    // Runs before the statement that caused the reconnecting. The state is already connected, so
    // the handler can run statements itself without coming back here.
    if (m_onReset)
        m_onReset();
}

void PgConnection::failWith(pg_result *result)
{
    // Takes ownership, so the result is freed when any of the throws below leaves the method. The
    // texts are copied into strings before that; a null result is allowed.
    const PgResult failed(result);
    // Checked first, since a broken connection also makes a statement fail and would otherwise be
    // reported as a refusal by the server.
    if (!isConnected()) {
        if (!m_lostTold && m_onLost)
            m_onLost(lostText());
        m_lostTold = true;
        throw RecordSetError(lostText());
    }
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && (std::strcmp(state, kNoPrivilege) == 0 || std::strcmp(state, kReadOnlyTransaction) == 0))
        throw RecordSetError(tr("The server does not let %1 change the shared database; it may only be read.")
                                 .arg(QString::fromUtf8(PQuser(m_conn.get()))));
    const QString reason = serverText(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn.get()));
    throw RecordSetError(tr("The shared database server refused the step: %1").arg(asSentence(reason)));
}

PgResult PgConnection::exec(const char *sql, const std::vector<PgValue> &values)
{
    reconnectWhenBroken();
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    pointers.reserve(values.size());
    lengths.reserve(values.size());
    for (const PgValue &value : values) {
        // A null pointer binds NULL, while an empty QByteArray binds an empty text. The pointers
        // borrow from values, which outlives the call.
        pointers.push_back(value ? value->constData() : nullptr);
        lengths.push_back(value ? static_cast<int>(value->size()) : 0);
    }
    // With no types given the server infers them, and with no formats given every value is sent as
    // text, for which libpq ignores the lengths.
    pg_result *result = PQexecParams(m_conn.get(), sql, static_cast<int>(values.size()), nullptr, pointers.data(),
                                     lengths.data(), nullptr, 0);
    // A null result reads as a fatal error here, so it reaches failWith too.
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failWith(result);
    return PgResult(result);
}

PgResult PgConnection::exec(const QString &sql, const std::vector<PgValue> &values)
{
    return exec(sql.toUtf8().constData(), values);
}

// Only asks the server to stop. If the request fails or comes too late, the remaining rows still
// arrive and forEachRow drops them, so the outcome is not checked.
void PgConnection::cancelRunningQuery()
{
    if (PGcancel *cancel = PQgetCancel(m_conn.get())) {
        char ignored[256];
        PQcancel(cancel, ignored, sizeof ignored);
        PQfreeCancel(cancel);
    }
}

// Returns false when visit stopped the reading, even at the last row. The row passed to visit is
// freed after the call, and visit must not run another statement on this connection, whose answer
// is still being read.
bool PgConnection::forEachRow(const QString &sql, const std::function<bool(const PgResult &row)> &visit)
{
    reconnectWhenBroken();
    if (!PQsendQueryParams(m_conn.get(), sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
        || !PQsetSingleRowMode(m_conn.get()))
        failWith(nullptr);
    bool wanted = true;
    std::exception_ptr visitFailure;
    pg_result *failure = nullptr;
    // Runs until libpq returns null, whatever happens inside; leaving earlier would keep the
    // connection busy.
    while (pg_result *result = PQgetResult(m_conn.get())) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && wanted) {
            const PgResult row(result);
            bool more = false;
            try {
                more = visit(row);
            } catch (...) {
                // Held until the loop has ended. Since more is still false, a throw also cancels
                // the query.
                visitFailure = std::current_exception();
            }
            if (!more) {
                wanted = false; // the rest is read and dropped: the connection must be free again
                cancelRunningQuery();
            }
        } else if (status == PGRES_FATAL_ERROR && wanted && !failure) {
            failure = result;
        } else {
            PQclear(result);
        }
    }
    if (visitFailure)
        std::rethrow_exception(visitFailure);
    if (failure)
        failWith(failure);
    return wanted;
}

bool PgConnection::takeNotification(const char *channel)
{
    if (!isConnected())
        return false;
    PQconsumeInput(m_conn.get());
    bool told = false;
    const int ownProcess = PQbackendPID(m_conn.get());
    while (PGnotify *notify = PQnotifies(m_conn.get())) {
        // A session also receives its own notifications; the process number tells them apart. The
        // loop empties the queue, so several notices give one true, and those of other channels
        // are dropped.
        if (std::strcmp(notify->relname, channel) == 0 && notify->be_pid != ownProcess)
            told = true;
        PQfreemem(notify);
    }
    return told;
}

} // namespace vialdex
