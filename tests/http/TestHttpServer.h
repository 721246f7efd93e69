#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <optional>
#include <vector>

class QTcpSocket;

namespace vialdex::test {

// An answer of the test server.
struct HttpResponse {
    enum class Delivery {
        Whole,       // the headers and the whole body, then the connection is closed
        DropHalfway, // the headers and the first half of the body, then the connection is closed
        NeverAnswer, // the request is read and nothing is ever sent
        Drip,        // the headers, then one byte of the body every dripInterval, then the connection is closed
        StallHalfway, // the headers and the first half of the body, then nothing more, the connection left open
    };

    int status = 200;
    QByteArray body;
    // The "Content-Length" value: the body's size by default; nothing sends
    // no such header (the body then ends with the connection).
    std::optional<QByteArray> contentLength;
    bool announceLength = true;
    Delivery delivery = Delivery::Whole;
    std::chrono::milliseconds dripInterval{200};
    // A "Location" header, sent when not empty: with the status 302, a
    // redirect.
    QByteArray location;
};

// A redirect to the address.
HttpResponse redirectTo(const QByteArray &address);

// A request as the server read it; header names in lower case.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;
};

// A small HTTP/1.1 server on 127.0.0.1 for the tests of the update transfers.
// It runs on the test's own thread (its event loop serves it) and answers
// each path with the response set for it, or 404 with an empty body.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    TestHttpServer();

    // "127.0.0.1:" + the port it listens on.
    QString host() const;

    void serve(const QByteArray &path, HttpResponse response);
    void serve(const QByteArray &path, const QByteArray &body);

    // Every request read, in order.
    std::vector<HttpRequest> requests;

private:
    void acceptConnection();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpResponse &response);
    static void drip(QTcpSocket *socket, const HttpResponse &response);

    QTcpServer m_server;
    QMap<QByteArray, HttpResponse> m_responses;
    QMap<QTcpSocket *, QByteArray> m_pending;
};

} // namespace vialdex::test
