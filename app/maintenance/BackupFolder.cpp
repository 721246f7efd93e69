#include "app/maintenance/BackupFolder.h"

#include "app/records/Captions.h"
#include "app/records/Form1.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>

namespace vialdex {

QString backupFolderIn(const QString &chosenFolder)
{
    const QString separator = chosenFolder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return chosenFolder + separator + QStringLiteral("BackupVialdex");
}

// A setting file with an empty or relative path names no folder: writing
// "Vialdex....mdb" into "/" or into the working folder is not what the user
// chose.
std::optional<QString> chosenBackupFolder(Form1 &form)
{
    const QString &folder = form.backupFolder();
    if (form.backupSetting().fileExists() && QDir::isAbsolutePath(folder))
        return folder;
    form.platform().showMessage(
        &form,
        {QCoreApplication::translate("vialdex::BackupFolder", "No backup folder is chosen yet. Choose one first in "
                                                              "Tools > Options."),
         kVialdexCaption, MessageButtons::Ok, MessageIcon::Exclamation});
    return std::nullopt;
}

} // namespace vialdex
