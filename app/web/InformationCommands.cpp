/*
 * Carries out two menu commands on the main window: one hands a text file to the desktop and
 * reports either of two failures under the same heading sentence, the other closes the program's
 * windows in a set order.
 */
#include "app/web/InformationCommands.h"

#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "files/ProgramFiles.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vialdex {

void showVersionHistory(Form1 &form)
{
    const QString path = versionHistoryPath(form.programFolder());
    const QString whatFailed =
        QCoreApplication::translate("vialdex::InformationCommands", "The version history was not opened.");
    // Checked first so that a missing file gets its own message; a folder of that name counts as
    // missing too.
    if (!QFileInfo(path).isFile()) {
        form.platform().showMessage(
            &form, failureMessage(whatFailed, QCoreApplication::translate("vialdex::InformationCommands",
                                                                          "The file %1 was not found.")
                                                  .arg(QDir::toNativeSeparators(path))));
        return;
    }
    // fromLocalFile keeps characters such as "#" in a folder name as part of the path.
    if (!form.platform().openAddress(QUrl::fromLocalFile(path)))
        form.platform().showMessage(
            &form, failureMessage(whatFailed,
                                  QCoreApplication::translate("vialdex::InformationCommands", "No text editor could be "
                                                                                              "started for %1.")
                                      .arg(QDir::toNativeSeparators(path))));
}

// The main window goes first: a window of the program that closes while the
// main window is still shown would make it run its activation again.
void exitProgram(Form1 &form)
{
    // If the main window refuses to close, the other windows stay open.
    if (!form.close())
        return;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != &form)
            window->close();
}

} // namespace vialdex
