/*
 * Runs one installer download from a small fixed window and reports how it ended. The first
 * showing queues the transfer; progress then moves the bar and label until success enables OK or
 * failure shows a message and closes the window. There are two ways out: handOver starts the
 * update program and keeps the downloaded files, while reject cancels the transfer and removes
 * them. Each emits its own signal, which tells the owner what to do next.
 */
#include "app/update/Dialog.h"

#include "app/update/ProgressBar.h"
#include "files/ProgramFiles.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "translation/TranslatedText.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

namespace vialdex {

namespace {

const TranslatedText kCaption{"vialdex::Dialog", QT_TRANSLATE_NOOP("vialdex::Dialog", "Vialdex Update")};

// The client area, in twips.
constexpr int kWidth = 6030;
constexpr int kHeight = 1515;

// The bytes run blue, green, red from high to low, so the FF here is the blue part.
constexpr quint32 kLabelColor = 0x00FF0000; // blue

} // namespace

Dialog::Dialog(Platform &platform, const QString &programFolder, UpdateSource source, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_programFolder(programFolder),
      m_download(programFolder, std::move(source))
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(kCaption);
    // A fixed dialog frame without minimize and maximize buttons, kept out
    // of the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    buildControls();

    // Connected before any transfer starts, because start() can emit failed before it returns, as
    // it does when there is no publisher key.
    connect(&m_download, &InstallerDownload::progressed, this, &Dialog::DownloadProgress);
    connect(&m_download, &InstallerDownload::succeeded, this, &Dialog::downloadSucceeded);
    connect(&m_download, &InstallerDownload::failed, this, &Dialog::downloadFailed);
    connect(m_okButton, &QPushButton::clicked, this, &Dialog::handOver);
}

void Dialog::buildControls()
{
    m_progressBar = new ProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    placeInTwips(m_progressBar, 120, 240, 5775, 375);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    placeInTwips(m_label, 120, 720, 5775, 255);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(designFont(12, true));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(kLabelColor));
    m_label->setPalette(palette);

    m_okButton = new ChameleonButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    placeInTwips(m_okButton, 2160, 1080, 1815, 375);
    // Until a transfer has ended well: the window is on screen a moment
    // before its transfer starts.
    m_okButton->setEnabled(false);
}

void Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    // Set before the transfer is queued, so that hiding and showing the window again does not
    // start a second one.
    m_started = true;
    centreOnScreen(*this);
    // The transfer starts once the window is up, as the window's first
    // activation.
    QTimer::singleShot(0, this, &Dialog::startDownload);
}

void Dialog::startDownload()
{
    m_progressBar->setValue(0);
    m_progressBar->show();
    m_okButton->setEnabled(false);
    m_download.start();
}

void Dialog::DownloadProgress(int percentage)
{
    m_progressBar->setValue(percentage);
    // The label reads the value back from the bar, which has clamped it to 0 to 100; progressShown
    // passes on the percentage as it came.
    m_label->setText(tr("  Download  %1 %  Completed  ").arg(m_progressBar->value()));
    emit progressShown(percentage);
}

void Dialog::downloadSucceeded()
{
    endTransfer();
    m_okButton->setEnabled(true);
}

// After the message the window has nothing more to offer: it closes, and
// the main window comes back.
void Dialog::downloadFailed(const QString &message)
{
    endTransfer();
    // The download has already stopped itself by the time it emits failed, so the cancel() inside
    // reject() does nothing here.
    m_platform.showMessage(this, {message, kCaption, MessageButtons::Ok, MessageIcon::Critical});
    reject();
}

void Dialog::endTransfer()
{
    m_progressBar->hide();
}

void Dialog::handOver()
{
    const QString update = updateProgramPath(m_programFolder);
    // When the start fails, the window stays open with OK still enabled and the installer in
    // place, so the user can press it again.
    if (!m_platform.startProgram(update)) {
        m_platform.showMessage(this, {tr("The program %1 could not be started.").arg(update), kCaption,
                                      MessageButtons::Ok, MessageIcon::Critical});
        return;
    }
    // Must be accept(): reject() would remove the installer that the started program needs.
    accept();
    emit handedOver();
}

void Dialog::reject()
{
    // Cancelling comes first, so that the transfer has dropped its partial file before the folder
    // is cleared. After a finished download cancel() does nothing, and the next call removes the
    // installer.
    m_download.cancel();
    removeInstallerFiles(m_programFolder);
    QDialog::reject();
    emit closedWithoutUpdate();
}

} // namespace vialdex
