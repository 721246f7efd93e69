#pragma once

#include "app/update/InstallerDownload.h"

#include <QDialog>

class QLabel;

namespace vialdex {

class ChameleonButton;
class Platform;
class ProgressBar;

// The update download window: fetches the newer installer with a progress
// bar and a percentage as soon as it is first shown, then offers OK, which
// hands over to the Update program. Its close box (and Esc) gives up on the
// update at any time, also while the transfer runs, which then stops. A
// failed transfer is told through the platform and keeps no file; the
// window then closes by itself.
class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(Platform &platform, const QString &programFolder, UpdateSource source, QWidget *parent = nullptr);

    // Shows the percentage on the bar and in Label1.
    void DownloadProgress(int percentage);

signals:
    // After each DownloadProgress.
    void progressShown(int percentage);
    // OK started Update and closed this window: the main program should end
    // now.
    void handedOver();
    // The window was closed without OK, or the download failed: the main
    // window should be shown again. A downloaded installer, or the part of
    // one received, has been removed.
    void closedWithoutUpdate();

public slots:
    // Esc and the close box: stops a transfer still running.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void startDownload();
    void downloadSucceeded();
    void downloadFailed(const QString &message);
    void endTransfer();
    void handOver();

    Platform &m_platform;
    QString m_programFolder;
    InstallerDownload m_download;
    ProgressBar *m_progressBar = nullptr;
    QLabel *m_label = nullptr;
    ChameleonButton *m_okButton = nullptr;
    bool m_started = false;
};

} // namespace vialdex
