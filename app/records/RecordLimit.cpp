/*
 * Counts the records of the window's record set and tells commands whether they may go on, with a
 * message when the limit is passed.
 */
#include "app/records/RecordLimit.h"

#include "app/records/Captions.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "platform/Platform.h"

#include <QCoreApplication>

namespace vialdex {

std::optional<int> recordCount(Form1 &form)
{
    std::optional<int> count;
    // The count is assigned only once RecordCount has returned, so a failure leaves it empty.
    skipOnFailure([&form, &count] { count = form.Data1().recordset().RecordCount(); });
    return count;
}

bool isOverRecordLimit(Form1 &form)
{
    // An unknown count is taken as 0; exactly 1,000,000 records still pass.
    return recordCount(form).value_or(0) > kMaxRecords;
}

void tellRecordLimit(Form1 &form)
{
    form.platform().showMessage(
        &form, {QCoreApplication::translate("vialdex::RecordLimit", "Vialdex supports maximum 1 Million records."),
                kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
}

bool checkRecordLimit(Form1 &form)
{
    if (!isOverRecordLimit(form))
        return true;
    tellRecordLimit(form);
    return false;
}

} // namespace vialdex
