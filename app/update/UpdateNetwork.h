#pragma once

#include "app/web/Servers.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace vialdex {

// The files that the maker's web server offers, by their paths there.
inline const QString kWebVersionFilePath = QStringLiteral("/apps/VialdexVersion.txt");
inline const QString kWebInstallerPath = QStringLiteral("/apps/Vialdex.exe");

// The whole version check gets this long: a server that has not sent the
// version file by then, however little it sends at a time, fails the check.
constexpr std::chrono::milliseconds kVersionCheckDeadline = std::chrono::seconds(10);

// An installer transfer that receives nothing for this long fails by itself.
constexpr std::chrono::milliseconds kStalledTransferTimeout = std::chrono::seconds(30);

// kStalledTransferTimeout, or the whole number of milliseconds that the
// environment variable VIALDEX_UPDATE_STALL_TIMEOUT_MS gives (so that tests
// of a stalled server need not wait half a minute).
std::chrono::milliseconds stalledTransferTimeout();

// Makes the request bypass any cached copy, so the file comes from the
// server itself.
void DeleteCache(QNetworkRequest &request);

// A request of the url from the server itself.
QNetworkRequest freshRequest(const QUrl &url);

// Sends a GET of the request (a freshRequest). The reply follows a redirect
// only to the server asked (same scheme, host and port); a redirect anywhere
// else ends it as failed.
QNetworkReply *getFromServer(QNetworkAccessManager &manager, const QNetworkRequest &request);

// A successful HTTP answer: no transfer error and the status 200 or 206.
bool isSuccessfulAnswer(const QNetworkReply &reply);

// Aborts the reply once its body grows past limit bytes.
void limitBodySize(QNetworkReply *reply, qint64 limit);

// The body of a finished reply that succeeded and held at most limit bytes;
// nothing otherwise.
std::optional<QByteArray> smallBody(QNetworkReply &reply, qint64 limit);

} // namespace vialdex
