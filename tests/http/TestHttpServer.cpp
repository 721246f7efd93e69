#include "TestHttpServer.h"

#include <QTcpSocket>

namespace vialdex::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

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

TestHttpServer::TestHttpServer()
{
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
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const HttpRequest request = parseRequest(pending.left(end));
    m_pending.remove(socket);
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
    if (response.announceLength)
        head += "Content-Length: " + response.contentLength.value_or(QByteArray::number(response.body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    const QByteArray body = response.delivery == HttpResponse::Delivery::DropHalfway
                                ? response.body.left(response.body.size() / 2)
                                : response.body;
    socket->write(head + body);
    socket->disconnectFromHost();
}

} // namespace vialdex::test
