#include "Handover.h"

#include "records/DisplayRefresh.h"
#include "records/FailureMessage.h"
#include "records/Form1.h"
#include "records/SkipOnFailure.h"
#include "records/StartUp.h"

#include "Platform.h"

#include <QDir>

namespace vialdex {

ReleasedDatabase::ReleasedDatabase(Form1 &form) : m_form(form), m_position(-1)
{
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
    if (form.platform().startProgram(QDir(form.programFolder()).filePath(QStringLiteral("Restart")))) {
        form.close();
        return;
    }
    form.platform().showMessage(&form, failureMessage(QStringLiteral("Vialdex could not restart itself."),
                                                      QStringLiteral("The program Restart could not be started. "
                                                                     "Vialdex goes on with its database.")));
    released.takeBack();
}

} // namespace vialdex
