#include "app/update/InstallerDownload.h"

#include "files/DurableFile.h"
#include "files/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>

namespace vialdex {

namespace {

// The signature is 64 bytes; anything much larger is no signature.
constexpr qint64 kSignatureLimit = 1024;

// The answer's body is read from the connection this far ahead of the
// chunks taken, so memory stays small whatever the installer's size.
constexpr qint64 kReadAhead = 16 * kChunkSize;

QString noPublisherKeyMessage()
{
    return QCoreApplication::translate(
        "vialdex::InstallerDownload",
        "This copy of Vialdex was built without the publisher's key, so it cannot check an "
        "update. No update was downloaded.");
}

QString transferFailedMessage()
{
    return QCoreApplication::translate(
        "vialdex::InstallerDownload",
        "The update could not be downloaded. Check your internet connection and try again.");
}

QString statusMessage(int status)
{
    return QCoreApplication::translate("vialdex::InstallerDownload",
                                       "The update could not be downloaded: the server answered with status %1.")
        .arg(status);
}

QString noSizeMessage()
{
    return QCoreApplication::translate(
        "vialdex::InstallerDownload",
        "The update could not be downloaded: the server did not tell the size of the installer.");
}

QString sizeMismatchMessage(qint64 received, qint64 total)
{
    return QCoreApplication::translate(
               "vialdex::InstallerDownload",
               "The update could not be downloaded: %1 bytes arrived where the server announced %2.")
        .arg(received)
        .arg(total);
}

QString signatureMissingMessage()
{
    return QCoreApplication::translate(
        "vialdex::InstallerDownload",
        "The signature of the update could not be downloaded, so the update cannot be checked. "
        "No update was downloaded.");
}

QString notSignedMessage()
{
    return QCoreApplication::translate(
        "vialdex::InstallerDownload",
        "The downloaded update does not bear a valid signature of the publisher and will not "
        "be installed.");
}

QString notSavedMessage(const QString &folder)
{
    return QCoreApplication::translate("vialdex::InstallerDownload", "The update could not be saved in the folder %1.")
        .arg(folder);
}

// The announced size of the body: the value of "Content-Length" when it is
// a positive whole number, nothing otherwise.
std::optional<qint64> announcedLength(const QNetworkReply &reply)
{
    const QByteArray value = reply.rawHeader("Content-Length").trimmed();
    if (value.isEmpty() || !std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    if (!ok || length <= 0)
        return std::nullopt;
    return length;
}

// Whether an HTTP answer came at all, whatever its status.
bool answered(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

bool writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

int downloadPercentage(qint64 received, qint64 total)
{
    if (total <= 0)
        return 0;
    const qint64 scaled = std::clamp<qint64>(received, 0, total) * 100;
    qint64 percentage = scaled / total;
    const qint64 twiceRest = 2 * (scaled % total);
    if (twiceRest > total || (twiceRest == total && percentage % 2 == 1))
        ++percentage;
    return static_cast<int>(percentage);
}

// A request of the maker's server that fails once nothing arrives for the
// stall timeout.
QNetworkRequest InstallerDownload::timedRequest(const QUrl &source) const
{
    QNetworkRequest request = freshRequest(source);
    request.setTransferTimeout(static_cast<int>(m_source.stallTimeout.count()));
    return request;
}

InstallerDownload::InstallerDownload(const QString &programFolder, UpdateSource source, QObject *parent)
    : QObject(parent), m_programFolder(programFolder), m_source(std::move(source))
{
}

InstallerDownload::~InstallerDownload()
{
    // The manager ends an unfinished reply after this object has gone.
    if (m_reply)
        m_reply->disconnect(this);
}

void InstallerDownload::start()
{
    if (!m_source.publisherKey) {
        fail(noPublisherKeyMessage());
        return;
    }
    const QUrl source = makerUrl(m_source.makerServer, signatureFilePath(kWebInstallerPath));
    m_reply = getFromServer(m_manager, timedRequest(source));
    limitBodySize(m_reply, kSignatureLimit);
    connect(m_reply, &QNetworkReply::finished, this, &InstallerDownload::signatureArrived);
}

void InstallerDownload::signatureArrived()
{
    m_reply->deleteLater();
    if (!answered(*m_reply)) {
        fail(transferFailedMessage());
        return;
    }
    const auto signature = smallBody(*m_reply, kSignatureLimit);
    if (!signature) {
        fail(signatureMissingMessage());
        return;
    }
    m_signature = *signature;
    DownloadFile(makerUrl(m_source.makerServer, kWebInstallerPath), installerFilePath(m_programFolder));
}

void InstallerDownload::DownloadFile(const QUrl &source, const QString &installerPath)
{
    m_installerPath = installerPath;
    m_file = std::make_unique<QTemporaryFile>(partialInstallerTemplate(installerPath));
    if (!m_file->open()) {
        fail(notSavedMessage(m_programFolder));
        return;
    }
    QNetworkRequest installerRequest = timedRequest(source);
    installerRequest.setRawHeader("Range", "bytes=0-");
    m_reply = getFromServer(m_manager, installerRequest);
    m_reply->setReadBufferSize(kReadAhead);
    connect(m_reply, &QNetworkReply::readyRead, this, &InstallerDownload::takeAvailableChunks);
    connect(m_reply, &QNetworkReply::finished, this, &InstallerDownload::transferEnded);
}

// Checks the answer's status and size once, when the first of its body or
// its end arrives.
bool InstallerDownload::answerUsable()
{
    if (m_total >= 0)
        return true;
    if (!answered(*m_reply)) {
        fail(transferFailedMessage());
        return false;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && status != 206) {
        fail(statusMessage(status));
        return false;
    }
    const auto length = announcedLength(*m_reply);
    if (!length) {
        fail(noSizeMessage());
        return false;
    }
    m_total = *length;
    return true;
}

// Whole chunks only while the body is still coming, so that every chunk
// but the last holds kChunkSize bytes.
void InstallerDownload::takeAvailableChunks()
{
    // A reply that has failed (an HTTP error status) is told when it ends.
    if (m_over || m_reply->error() != QNetworkReply::NoError || !answerUsable())
        return;
    while (!m_over && m_reply->bytesAvailable() >= kChunkSize)
        takeChunk(m_reply->read(kChunkSize));
}

void InstallerDownload::takeChunk(const QByteArray &chunk)
{
    if (m_file->write(chunk) != chunk.size()) {
        fail(notSavedMessage(m_programFolder));
        return;
    }
    m_received += chunk.size();
    m_lastChunkSize = chunk.size();
    emit progressed(downloadPercentage(m_received, m_total));
}

void InstallerDownload::transferEnded()
{
    if (m_over)
        return;
    m_reply->deleteLater();
    if (!answerUsable())
        return;
    while (!m_over && m_reply->bytesAvailable() > 0)
        takeChunk(m_reply->read(kChunkSize));
    const bool transferred = m_reply->error() == QNetworkReply::NoError;
    // The end of the data shows as one more chunk, an empty one, after a last
    // chunk of 2 bytes or more; it is shown like the others.
    if (!m_over && transferred && m_lastChunkSize >= 2)
        takeChunk({});
    if (m_over)
        return;
    if (m_received != m_total)
        fail(sizeMismatchMessage(m_received, m_total));
    else if (!transferred)
        fail(transferFailedMessage());
    else
        keepVerifiedInstaller();
}

// The installer takes its place only complete and verified, its signature
// file beside it.
void InstallerDownload::keepVerifiedInstaller()
{
    if (!m_file->flush() || !syncFile(m_file->handle())) {
        fail(notSavedMessage(m_programFolder));
        return;
    }
    m_file->close();
    const QString received = m_file->fileName();
    if (verifyFile(received, m_signature, m_source.publisherKey) != SignatureCheck::Valid) {
        fail(notSignedMessage());
        return;
    }
    const QString signaturePath = signatureFilePath(m_installerPath);
    if (!writeWholeFile(signaturePath, m_signature) || !moveIntoPlace(received, m_installerPath, Existing::Replace)) {
        QFile::remove(signaturePath);
        fail(notSavedMessage(m_programFolder));
        return;
    }
    m_file->setAutoRemove(false);
    m_over = true;
    emit succeeded();
}

void InstallerDownload::cancel()
{
    if (!m_over)
        stop();
}

void InstallerDownload::fail(const QString &message)
{
    stop();
    emit failed(message);
}

// Ends the transfer and removes the partial file.
void InstallerDownload::stop()
{
    m_over = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_file.reset();
}

} // namespace vialdex
