#pragma once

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

// The host (and port) of the maker's web server: the build setting
// VIALDEX_MAKER_SERVER, unless the environment variable of the same name
// gives another.
QString makerServer();

// "http://" + host + path. Invalid when host is no host name (with an
// optional port).
QUrl makerUrl(const QString &host, const QString &path);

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
