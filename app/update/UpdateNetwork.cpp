/*
 * Sets the rules for HTTP transfers: no cached copies, no redirects to another server, and a size
 * limit for small files. A request is built by freshRequest, sent by getFromServer and, for a
 * small file, capped by limitBodySize while it runs. Once the reply has finished, smallBody checks
 * status and size again before handing out the bytes.
 */
#include "app/update/UpdateNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vialdex {

namespace {

bool sameServer(const QUrl &a, const QUrl &b)
{
    constexpr int kHttpPort = 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(kHttpPort) == b.port(kHttpPort);
}

} // namespace

std::chrono::milliseconds stalledTransferTimeout()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("VIALDEX_UPDATE_STALL_TIMEOUT_MS", &ok);
    // An unset, non-numeric, zero or negative value falls back to the default.
    return ok && milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : kStalledTransferTimeout;
}

void DeleteCache(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
}

QNetworkRequest freshRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    DeleteCache(request);
    return request;
}

QNetworkReply *getFromServer(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    QNetworkRequest verified = request;
    verified.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = manager.get(verified);
    const QUrl asked = request.url();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, asked](const QUrl &target) {
        // A relative target is resolved against the URL first asked for, and later redirects in a
        // chain are compared with that URL too.
        if (sameServer(asked, asked.resolved(target)))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

bool isSuccessfulAnswer(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && (status == 200 || status == 206);
}

void limitBodySize(QNetworkReply *reply, qint64 limit)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        // The announced total can stop an oversized body early; it is -1 when unknown, so the
        // bytes received are checked as well.
        if (received > limit || total > limit)
            reply->abort();
    });
}

std::optional<QByteArray> smallBody(QNetworkReply &reply, qint64 limit)
{
    if (!isSuccessfulAnswer(reply))
        return std::nullopt;
    // One byte beyond the limit tells a full body from an oversized one: with a limit of 1024,
    // 1024 bytes pass and a 1025th refuses the body.
    QByteArray body = reply.read(limit + 1);
    if (body.size() > limit)
        return std::nullopt;
    return body;
}

} // namespace vialdex
