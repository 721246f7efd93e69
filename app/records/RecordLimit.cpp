#include "RecordLimit.h"

#include "Captions.h"
#include "Form1.h"
#include "Platform.h"
#include "SkipOnFailure.h"

namespace vialdex {

std::optional<int> recordCount(Form1 &form)
{
    std::optional<int> count;
    skipOnFailure([&form, &count] { count = form.Data1().recordset().RecordCount(); });
    return count;
}

bool isOverRecordLimit(Form1 &form)
{
    return recordCount(form).value_or(0) > kMaxRecords;
}

bool checkRecordLimit(Form1 &form)
{
    if (isOverRecordLimit(form))
        form.platform().showMessage(&form, {QStringLiteral("Vialdex supports maximum 1 Million records."),
                                            kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
    // The count is read afresh: the check stores nothing.
    return !isOverRecordLimit(form);
}

} // namespace vialdex
