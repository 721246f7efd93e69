#include "ReadOnlyDatabase.h"

#include "records/FailureMessage.h"
#include "records/Form1.h"
#include "records/RecordsFolder.h"

namespace vialdex {

bool refuseChangeToReadOnlyDatabase(Form1 &form)
{
    const QString &database = form.Data1().databaseName();
    if (!form.Data1().hasRecordset() || canSaveInto(database))
        return false;
    form.platform().showMessage(&form, failureMessage(readOnlyDatabaseText(database)));
    return true;
}

} // namespace vialdex
