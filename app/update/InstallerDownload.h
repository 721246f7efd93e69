#pragma once

#include "app/update/UpdateNetwork.h"
#include "signature/Signature.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTemporaryFile>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace vialdex {

// Where an update comes from and who must have signed it.
struct UpdateSource {
    QString makerServer;                  // host, with an optional port
    std::optional<PublicKey> publisherKey; // none: no update is accepted
    // A transfer that receives nothing for this long fails.
    std::chrono::milliseconds stallTimeout = kStalledTransferTimeout;
};

// The share of the installer received, in whole per cent, halves going to
// the even neighbour (12.5 gives 12, 13.5 gives 14); never above 100.
int downloadPercentage(qint64 received, qint64 total);

// The body is taken in chunks of this size at most, each written before the
// next is taken.
constexpr qint64 kChunkSize = 1024;

// Fetches the installer and its signature from the maker's server into the
// program folder: the signature first (a small file), then the installer in
// chunks, written to a temporary file beside the installer file. Only a
// complete installer whose signature verifies is renamed into place, as
// installerFilePath with its signature file beside it; a failed or
// cancelled transfer leaves no file behind.
class InstallerDownload : public QObject {
    Q_OBJECT
public:
    InstallerDownload(const QString &programFolder, UpdateSource source, QObject *parent = nullptr);
    ~InstallerDownload() override;

    void start();
    // Stops the transfer that the user gives up on, without a word: the
    // partial file goes, and nothing is kept.
    void cancel();

signals:
    // Once per chunk, the end of the data included.
    void progressed(int percentage);
    // The installer and its signature lie in the program folder.
    void succeeded();
    // Nothing was kept; message tells the user why.
    void failed(const QString &message);

private:
    QNetworkRequest timedRequest(const QUrl &source) const;
    void signatureArrived();
    void DownloadFile(const QUrl &source, const QString &installerPath);
    bool answerUsable();
    void takeAvailableChunks();
    void takeChunk(const QByteArray &chunk);
    void transferEnded();
    void keepVerifiedInstaller();
    void fail(const QString &message);
    void stop();

    QString m_programFolder;
    UpdateSource m_source;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_file;
    QByteArray m_signature;
    QString m_installerPath;
    qint64 m_total = -1; // -1 until the answer's headers have been checked
    qint64 m_received = 0;
    qsizetype m_lastChunkSize = 0;
    bool m_over = false;
};

} // namespace vialdex
