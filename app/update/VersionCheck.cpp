#include "app/update/VersionCheck.h"

#include "files/ProgramFiles.h"
#include "platform/Platform.h"
#include "translation/TranslatedText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vialdex {

namespace {

const TranslatedText kUpdateCaption{"vialdex::VersionCheck",
                                    QT_TRANSLATE_NOOP("vialdex::VersionCheck", "Vialdex Update")};

MessageBoxRequest notFoundMessage()
{
    return {QCoreApplication::translate(
                "vialdex::VersionCheck",
                "Vialdex Version information Not found. Check your internet connection and try again.    "),
            QString(), MessageButtons::Ok, MessageIcon::Critical};
}

MessageBoxRequest latestVersionMessage(const QString &localText)
{
    return {QCoreApplication::translate("vialdex::VersionCheck", "Latest version   %1   installed    ").arg(localText),
            kUpdateCaption, MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest newVersionMessage(const QString &webText)
{
    return {
        QCoreApplication::translate("vialdex::VersionCheck", "New version   %1   available. Press OK to Download    ")
            .arg(webText),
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

MessageBoxRequest installThroughPackageManagerMessage(const QString &webText)
{
    return {QCoreApplication::translate("vialdex::VersionCheck",
                                        "New version   %1   available: install it through your package manager.")
                .arg(webText),
            kUpdateCaption, MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest noUpdateServerMessage()
{
    return {
        QCoreApplication::translate("vialdex::VersionCheck",
                                    "This build of Vialdex has no update server set, so it cannot check for updates."),
        kUpdateCaption, MessageButtons::Ok, MessageIcon::Information};
}

const TranslatedText kCheckingLabel{
    "vialdex::VersionCheck", QT_TRANSLATE_NOOP("vialdex::VersionCheck", "Checking for a newer version of Vialdex...")};

// How often the wait window is brought up to date and asked for Cancel.
constexpr std::chrono::milliseconds kWaitStep{100};

// The busy cursor over the program's windows for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Holds back the user's keys, shortcuts and mouse clicks meant for one
// window (and its controls) for as long as it lives, so that no other
// command starts in the middle of the check; every other window, the wait
// window above all, gets its input.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget *window) : m_window(window)
    {
        if (m_window)
            qApp->installEventFilter(this);
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept(); // taken by the control, so no shortcut of the window runs
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_window;
};

// Waits until the reply has finished, aborting it at the deadline or when
// the user cancels in the wait window; false when he did. The windows go on
// being repainted and the wait window takes input, but the parent's window
// takes none.
bool waitForReply(Platform &platform, QWidget *parent, QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    if (reply->isFinished())
        return true;
    const BusyCursor busy;
    const InputHold hold(parent ? parent->window() : nullptr);
    const auto wait = platform.showProgress(parent, kCheckingLabel, deadline.count(), Cancel::Offered);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    bool cancelled = false;
    QElapsedTimer clock;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, reply, [&] {
        if (!wait->setDone(clock.elapsed())) {
            cancelled = true;
            reply->abort();
        }
    });
    clock.start();
    deadlineTimer.start(deadline);
    step.start(kWaitStep);
    loop.exec();
    return !cancelled;
}

bool writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

bool DownloadVersionFile(Platform &platform, QWidget *parent, const QUrl &source, const QString &downloadedCopy,
                         std::chrono::milliseconds deadline)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = getFromServer(manager, freshRequest(source));
    limitBodySize(reply, kVersionFileLimit);
    if (!waitForReply(platform, parent, reply, deadline))
        return false;
    const auto body = smallBody(*reply, kVersionFileLimit);
    if (body && isText(*body))
        writeWholeFile(downloadedCopy, *body);
    return true;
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

std::optional<VersionCheckOutcome> checkForUpdate(Platform &platform, QWidget *parent, const QString &programFolder,
                                                  const QString &makerServer, std::chrono::milliseconds deadline,
                                                  const std::optional<PackagedBuild> &packaged)
{
    if (makerServer.isEmpty()) {
        platform.showMessage(parent, noUpdateServerMessage());
        return std::nullopt;
    }
    const QString downloadedCopy = downloadedVersionFilePath(packaged ? packaged->downloadFolder : programFolder);
    if (!DownloadVersionFile(platform, parent, makerUrl(makerServer, kWebVersionFilePath), downloadedCopy, deadline))
        return std::nullopt;

    VersionCheckOutcome outcome;
    outcome.downloadText = ReadVersionFile(platform, parent, downloadedCopy);
    outcome.localText = ReadVersionFile(platform, parent, localVersionFilePath(programFolder));

    // Plain strings, code unit by code unit: 2.2.10 sorts before 2.2.5.
    if (outcome.localText == outcome.downloadText) {
        platform.showMessage(parent, latestVersionMessage(outcome.localText));
        QFile::remove(downloadedCopy);
    } else if (outcome.localText < outcome.downloadText && packaged) {
        platform.showMessage(parent, installThroughPackageManagerMessage(outcome.downloadText));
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
