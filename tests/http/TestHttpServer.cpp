/*
 * Plays prepared answers to HTTP requests on a loopback port, so that a client can be tried
 * against redirects, false lengths and bodies that break off, stall or trickle. Responses are
 * stored by path with serve(), and a path without one gets a 404. A connection passes from
 * acceptConnection() to readRequest(), which gathers bytes until the request head is complete,
 * records the request and hands the stored response to answer(). This runs on socket signals, so
 * the server's thread needs a running event loop.
 */
#include "tests/http/TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace vialdex::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Missing parts come out empty, since value() gives a default past the end. Trimming removes the
// '\r' that splitting at '\n' leaves. Header names are lower-cased, so "Range: bytes=5-" is found
// under "range".
HttpRequest parseRequest(const QByteArray &head)
{
    HttpRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return request;
}

} // namespace

HttpResponse redirectTo(const QByteArray &address)
{
    HttpResponse response;
    response.status = 302;
    response.location = address;
    return response;
}

TestHttpServer::TestHttpServer()
{
    // With no port given, the system picks a free one; host() reports it.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::acceptConnection);
}

QString TestHttpServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void TestHttpServer::serve(const QByteArray &path, HttpResponse response)
{
    m_responses.insert(path, std::move(response));
}

void TestHttpServer::serve(const QByteArray &path, const QByteArray &body)
{
    HttpResponse response;
    response.body = body;
    serve(path, response);
}

void TestHttpServer::acceptConnection()
{
    // One signal can stand for several waiting connections, so the queue is drained until it
    // returns null.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    // A head may arrive in pieces, so the bytes are kept per socket between calls.
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const HttpRequest request = parseRequest(pending.left(end));
    // Ends the life of the pending reference, so the head has to be parsed before this.
    m_pending.remove(socket);
    // Recorded before answering, so requests that never get an answer are listed too.
    requests.push_back(request);
    HttpResponse notFound;
    notFound.status = 404;
    answer(socket, m_responses.value(request.path, notFound));
}

void TestHttpServer::answer(QTcpSocket *socket, const HttpResponse &response)
{
    if (response.delivery == HttpResponse::Delivery::NeverAnswer)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // The announced length can be left out, or set to differ from the real body size.
    if (response.announceLength)
        head += "Content-Length: " + response.contentLength.value_or(QByteArray::number(response.body.size())) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    // Rounds down: 2 of 5 bytes, and none of a single byte.
    const QByteArray half = response.body.left(response.body.size() / 2);
    switch (response.delivery) {
    case HttpResponse::Delivery::Whole:
        socket->write(head + response.body);
        // Qt closes the socket only after the bytes already queued are written.
        socket->disconnectFromHost();
        break;
    case HttpResponse::Delivery::DropHalfway:
        socket->write(head + half);
        socket->disconnectFromHost();
        break;
    // The connection stays open, so the client waits for the rest until it gives up.
    case HttpResponse::Delivery::StallHalfway:
        socket->write(head + half);
        break;
    case HttpResponse::Delivery::Drip:
        socket->write(head);
        drip(socket, response);
        break;
    case HttpResponse::Delivery::NeverAnswer:
        break;
    }
}

// The timer goes with the socket, when the client closes the connection.
void TestHttpServer::drip(QTcpSocket *socket, const HttpResponse &response)
{
    auto *timer = new QTimer(socket);
    // The lambda keeps its own copy of the body, because the response passed in is a temporary
    // that is gone before the first tick.
    QObject::connect(timer, &QTimer::timeout, socket,
                     [socket, timer, body = response.body, sent = qsizetype(0)]() mutable {
                         // Sends one byte per tick: a 3-byte body takes three ticks, and the
                         // fourth closes the connection.
                         if (sent < body.size()) {
                             socket->write(body.mid(sent++, 1));
                             return;
                         }
                         timer->stop();
                         socket->disconnectFromHost();
                     });
    timer->start(response.dripInterval);
}

} // namespace vialdex::test
