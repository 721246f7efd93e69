/*
 * Closes the database for work on its file, then either hands over to a new instance or reopens it
 * where the user was. A ReleasedDatabase has to exist before the file is touched; restartProgram
 * falls back on it when Restart does not start.
 */
#include "app/maintenance/Handover.h"

#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "app/records/StartUp.h"
#include "files/ProgramFiles.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>

namespace vialdex {

ReleasedDatabase::ReleasedDatabase(Form1 &form) : m_form(form), m_position(-1)
{
    // Read before Close ends the record set; if reading fails, m_position stays -1 and takeBack
    // restores no position.
    skipOnFailure([this] { m_position = m_form.Data1().recordset().AbsolutePosition(); });
    m_form.Data1().Close();
}

void ReleasedDatabase::takeBack()
{
    openDatabaseAtStart(m_form);
    if (m_position >= 0)
        skipOnFailure([this] { m_form.Data1().recordset().setAbsolutePosition(m_position); });
    showRecordDisplay(m_form);
    refreshPositionLabel(m_form);
}

void restartProgram(Form1 &form, ReleasedDatabase &released)
{
    if (form.platform().startProgram(restartProgramPath(form.programFolder()))) {
        // Returning here skips takeBack, so this instance leaves the database closed for the new
        // one.
        form.close();
        return;
    }
    form.platform().showMessage(
        &form,
        failureMessage(QCoreApplication::translate("vialdex::Handover", "Vialdex could not restart itself."),
                       QCoreApplication::translate("vialdex::Handover", "The program Restart could not be started. "
                                                                        "Vialdex goes on with its database.")));
    released.takeBack();
}

} // namespace vialdex
