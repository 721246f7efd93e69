#include "UpdateNetwork.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace vialdex {

void DeleteCache(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
}

QNetworkRequest freshRequest(const QUrl &url, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    DeleteCache(request);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    return request;
}

bool isSuccessfulAnswer(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && (status == 200 || status == 206);
}

void limitBodySize(QNetworkReply *reply, qint64 limit)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
}

std::optional<QByteArray> smallBody(QNetworkReply &reply, qint64 limit)
{
    if (!isSuccessfulAnswer(reply))
        return std::nullopt;
    QByteArray body = reply.read(limit + 1);
    if (body.size() > limit)
        return std::nullopt;
    return body;
}

} // namespace vialdex
