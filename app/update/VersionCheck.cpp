#include "VersionCheck.h"

#include "Platform.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace vialdex {

namespace {

const QString kUpdateCaption = QStringLiteral("Vialdex Update");

MessageBoxRequest notFoundMessage()
{
    return {QStringLiteral("Vialdex Version information Not found. Check your internet connection and try again.    "),
            QString(), MessageButtons::Ok, MessageIcon::Critical};
}

MessageBoxRequest latestVersionMessage(const QString &localText)
{
    return {QStringLiteral("Latest version   ") + localText + QStringLiteral("   installed    "), kUpdateCaption,
            MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest newVersionMessage(const QString &webText)
{
    return {QStringLiteral("New version   ") + webText + QStringLiteral("   available. Press OK to Download    "),
            kUpdateCaption, MessageButtons::OkCancel, MessageIcon::Question, 2};
}

// Text is UTF-8 without control characters other than tab and line breaks.
bool isText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F;
    });
}

// Fetches a small file, waiting for the end of the transfer. User input
// waits meanwhile (as the blocking download it stands in for), but the
// windows are still repainted.
std::optional<QByteArray> fetchSmallFile(const QUrl &source, qint64 limit, std::chrono::milliseconds timeout)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(freshRequest(source, timeout));
    limitBodySize(reply, limit);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return smallBody(*reply, limit);
}

bool writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

QString localVersionFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("VialdexVersion.txt"));
}

QString downloadedVersionFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("VialdexWebVersion.txt"));
}

void DownloadVersionFile(const QUrl &source, const QString &downloadedCopy, std::chrono::milliseconds timeout)
{
    const auto body = fetchSmallFile(source, kVersionFileLimit, timeout);
    if (body && isText(*body))
        writeWholeFile(downloadedCopy, *body);
}

QString ReadVersionFile(Platform &platform, QWidget *parent, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform.showMessage(parent, notFoundMessage());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

VersionCheckOutcome checkForUpdate(Platform &platform, QWidget *parent, const QString &programFolder,
                                   const QString &makerServer, std::chrono::milliseconds timeout)
{
    const QString downloadedCopy = downloadedVersionFilePath(programFolder);
    DownloadVersionFile(makerUrl(makerServer, kWebVersionFilePath), downloadedCopy, timeout);

    VersionCheckOutcome outcome;
    outcome.downloadText = ReadVersionFile(platform, parent, downloadedCopy);
    outcome.localText = ReadVersionFile(platform, parent, localVersionFilePath(programFolder));

    // Plain strings, code unit by code unit: 2.2.10 sorts before 2.2.5.
    if (outcome.localText == outcome.downloadText) {
        platform.showMessage(parent, latestVersionMessage(outcome.localText));
        QFile::remove(downloadedCopy);
    } else if (outcome.localText < outcome.downloadText) {
        const MessageResult answer = platform.showMessage(parent, newVersionMessage(outcome.downloadText));
        QFile::remove(downloadedCopy);
        outcome.downloadAccepted = answer == MessageResult::Ok;
    }
    // A local text that sorts after the web text shows nothing and leaves
    // the downloaded copy in place.
    return outcome;
}

} // namespace vialdex
