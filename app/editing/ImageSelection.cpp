#include "ImageSelection.h"

#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/RecordLimit.h"
#include "records/TextBoxes.h"

#include "Platform.h"

#include <QDir>

#include <optional>

namespace vialdex {

namespace {

std::optional<QString> askForPictureFile(Form1 &form)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Browse GIF Image File");
    request.initialFolder = QDir(form.programFolder()).filePath(QStringLiteral("Structures"));
    request.filter = QStringLiteral("GIF Images|*.GIF");
    return form.platform().openFileName(&form, request);
}

} // namespace

void selectStructureImage(Form1 &form)
{
    form.ui.searchtxt->clear();
    const std::optional<QString> file = askForPictureFile(form);
    if (!file)
        return;
    // After the dialog: the user picks first, then learns the file is not taken.
    if (!checkRecordLimit(form))
        return;
    form.ui.Text8->setText(*file);
    refreshStructurePicture(form);
}

} // namespace vialdex
