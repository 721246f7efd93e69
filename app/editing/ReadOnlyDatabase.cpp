#include "app/editing/ReadOnlyDatabase.h"

#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"

namespace vialdex {

bool refuseChangeToReadOnlyDatabase(Form1 &form)
{
    // A shared database's rights are the server's, which refuses a change
    // of a reader at Update with its own message.
    const QString &database = form.Data1().databaseName();
    if (!form.Data1().hasRecordset() || !form.Data1().sharedDatabase().isEmpty() || canSaveInto(database))
        return false;
    form.platform().showMessage(&form, failureMessage(readOnlyDatabaseText(database)));
    return true;
}

} // namespace vialdex
