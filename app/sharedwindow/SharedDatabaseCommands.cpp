#include "app/sharedwindow/SharedDatabaseCommands.h"

#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "app/records/StartUp.h"
#include "app/sharedwindow/SharedChangesLine.h"
#include "app/sharedwindow/SharedDatabaseChoice.h"
#include "app/sharedwindow/SharedDatabaseDialog.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QTimer>

namespace vialdex {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("vialdex::SharedDatabase", text);
}

SharedChangesLine *changesLine(Form1 &form)
{
    return form.findChild<SharedChangesLine *>(QString(), Qt::FindDirectChildrenOnly);
}

// What the window shows when nothing is remembered: a server on this
// computer, as the user who runs the program.
SharedDatabaseChoice firstChoice()
{
    return {QStringLiteral("localhost"), QStringLiteral("5432"), QString(), qEnvironmentVariable("USER")};
}

// Opens the database named (a connection string; empty for the file) in
// place of the one open. When it cannot be opened, the reason is told and
// the one open before is opened again. True when it opened.
bool switchDatabase(Form1 &form, const QString &conninfo)
{
    DataBinding &data = form.Data1();
    const QString previous = data.sharedDatabase();
    data.setSharedDatabase(conninfo);
    openDatabaseAtStart(form);
    const bool opened = data.hasRecordset();
    if (!opened) {
        data.setSharedDatabase(previous);
        openDatabaseAtStart(form);
    }
    runActivationSequence(form);
    followOpenDatabase(form);
    return opened;
}

// The place of the current record as its row id, to find it again after the
// order was read anew.
std::optional<qint64> currentRow(const RecordStore &records)
{
    const int position = records.AbsolutePosition();
    if (position < 0)
        return std::nullopt;
    return records.rowsInOrder().at(static_cast<std::size_t>(position));
}

} // namespace

void openSharedDatabase(Form1 &form)
{
    const QString file = rememberedChoiceFile();
    SharedDatabaseDialog dialog(rememberedChoice(file).value_or(firstChoice()), &form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SharedDatabaseChoice choice = dialog.choice();
    if (!switchDatabase(form, connectionString(choice)))
        return;
    if (!rememberChoice(file, choice))
        form.platform().showMessage(
            &form, failureMessage(tr("Vialdex cannot remember the shared database for the next start"),
                                  tr("The file \"%1\" cannot be written").arg(file)));
}

void openLocalDatabase(Form1 &form)
{
    const QString file = rememberedChoiceFile();
    if (!forgetChoice(file))
        form.platform().showMessage(
            &form, failureMessage(tr("Vialdex cannot forget the shared database for the next start"),
                                  tr("The file \"%1\" cannot be removed").arg(file)));
    if (!form.Data1().sharedDatabase().isEmpty())
        switchDatabase(form, QString());
}

void refreshRecords(Form1 &form)
{
    DataBinding &data = form.Data1();
    skipOnFailure([&data] {
        const std::optional<qint64> row = data.hasRecordset() ? currentRow(data.recordset()) : std::nullopt;
        data.Refresh();
        const int position = row ? data.recordset().positionOfRow(*row) : -1;
        if (position > 0)
            data.recordset().setAbsolutePosition(position);
    });
    showRecordDisplay(form);
    othersChangesSeen(form);
}

void othersChangesSeen(Form1 &form)
{
    if (SharedChangesLine *line = changesLine(form))
        line->clear();
}

void installSharedDatabaseSupport(Form1 &form)
{
    new SharedChangesLine(form);
    form.Data1().setPasswordRequest([&form](const QString &database) {
        return form.platform().askPassword(
            &form, kVialdexCaption,
            tr("The server of the shared database %1 asks for the password.").arg(database));
    });
    // Told after the command that found it, once the store has finished the
    // step that failed.
    form.Data1().setLostHandler([&form](const QString &text) {
        if (SharedChangesLine *line = changesLine(form))
            line->connectionLost();
        QTimer::singleShot(0, &form, [&form, text] { form.platform().showMessage(&form, failureMessage(text)); });
    });
}

void followOpenDatabase(Form1 &form)
{
    if (SharedChangesLine *line = changesLine(form))
        line->follow();
}

QString rememberedSharedDatabase()
{
    const std::optional<SharedDatabaseChoice> choice = rememberedChoice(rememberedChoiceFile());
    return choice ? connectionString(*choice) : QString();
}

} // namespace vialdex
