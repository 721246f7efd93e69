#include "app/editing/ImageSelection.h"

#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "files/ProgramFiles.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace vialdex {

namespace {

std::optional<QString> askForPictureFile(Form1 &form)
{
    FileDialogRequest request;
    request.title = QCoreApplication::translate("vialdex::ImageSelection", "Browse GIF Image File");
    request.initialFolder = structuresFolderPath(form.recordsFolder());
    request.filter = QCoreApplication::translate("vialdex::ImageSelection", "GIF Images|*.GIF");
    return form.platform().openFileName(&form, request);
}

// The path of file relative to folder, both absolute; nothing when the file
// does not lie inside the folder, or when the program would not find it
// again from that path (a name that reads as a Windows drive path).
std::optional<QString> pathInside(const QString &file, const QString &folder)
{
    const QString relative = QDir(folder).relativeFilePath(file);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    if (QDir::cleanPath(reRootedImagePath(relative, folder)) != QDir::cleanPath(file))
        return std::nullopt;
    return relative;
}

} // namespace

QString imagePathToStore(const QString &chosenFile, const QString &programFolder)
{
    const QFileInfo file(chosenFile);
    // As written, and with links resolved: the dialog may reach the folder
    // by another way than the program does.
    const std::pair<QString, QString> spellings[] = {
        {file.absoluteFilePath(), QDir(programFolder).absolutePath()},
        {file.canonicalFilePath(), QDir(programFolder).canonicalPath()},
    };
    for (const auto &[path, folder] : spellings)
        if (!path.isEmpty() && !folder.isEmpty())
            if (const std::optional<QString> relative = pathInside(path, folder))
                return *relative;
    return chosenFile;
}

void selectStructureImage(Form1 &form)
{
    form.ui.searchtxt->clear();
    const std::optional<QString> file = askForPictureFile(form);
    if (!file)
        return;
    // After the dialog: the user picks first, then learns the file is not taken.
    if (!checkRecordLimit(form))
        return;
    form.ui.Text8->setText(imagePathToStore(*file, form.recordsFolder()));
    refreshStructurePicture(form);
}

} // namespace vialdex
