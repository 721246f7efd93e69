#pragma once

#include "web/Servers.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace vialdex {

// The files that the maker's web server offers, by their paths there.
inline const QString kWebVersionFilePath = QStringLiteral("/apps/VialdexVersion.txt");
inline const QString kWebInstallerPath = QStringLiteral("/apps/Vialdex.exe");

// A server that sends nothing for this long ends the transfer as failed.
constexpr std::chrono::milliseconds kTransferTimeout = std::chrono::seconds(10);

// Makes the request bypass any cached copy, so the file comes from the
// server itself.
void DeleteCache(QNetworkRequest &request);

// A GET of the url from the server itself, given up after timeout without
// data.
QNetworkRequest freshRequest(const QUrl &url, std::chrono::milliseconds timeout);

// A successful HTTP answer: no transfer error and the status 200 or 206.
bool isSuccessfulAnswer(const QNetworkReply &reply);

// Aborts the reply once its body grows past limit bytes.
void limitBodySize(QNetworkReply *reply, qint64 limit);

// The body of a finished reply that succeeded and held at most limit bytes;
// nothing otherwise.
std::optional<QByteArray> smallBody(QNetworkReply &reply, qint64 limit);

} // namespace vialdex
