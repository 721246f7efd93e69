#include "app/update/UpdateCommand.h"

#include "app/records/Form1.h"
#include "app/update/Dialog.h"
#include "app/update/InstalledBuild.h"
#include "app/update/VersionCheck.h"
#include "app/web/Servers.h"
#include "platform/TextBoxes.h"
#include "signature/PublisherKey.h"

namespace vialdex {

namespace {

// Not modal, and owned by the main window, which keeps it out of the
// taskbar. It is no program window in the sense of markAsProgramWindow: the
// main window stays hidden behind it and takes its activation from being
// shown again; after OK it must not activate at all, since that would remove
// the installer that Update is about to start.
void showDownloadWindow(Form1 &form)
{
    auto *dialog = new Dialog(form.platform(), form.programFolder(),
                              UpdateSource{makerServer(), publisherKey(), stalledTransferTimeout()}, &form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &Dialog::handedOver, &form, &QWidget::close);
    QObject::connect(dialog, &Dialog::closedWithoutUpdate, &form, [&form] {
        form.show();
        form.activateWindow();
    });
    dialog->show();
    form.hide();
}

} // namespace

void checkForNewerVersion(Form1 &form)
{
    const std::optional<VersionCheckOutcome> outcome =
        checkForUpdate(form.platform(), &form, form.programFolder(), makerServer(), kVersionCheckDeadline,
                       installedByPackage() ? std::optional(PackagedBuild{form.recordsFolder()}) : std::nullopt);
    if (!outcome)
        return;
    form.ui.Downloadtxt->setText(outcome->downloadText);
    form.ui.Localtxt->setText(outcome->localText);
    if (outcome->downloadAccepted)
        showDownloadWindow(form);
}

} // namespace vialdex
