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

bool checkRecordLimit(Form1 &form)
{
    if (recordCount(form).value_or(0) > kMaxRecords)
        form.platform().showMessage(&form, {QStringLiteral("Vialdex supports maximum 1 Million records."),
                                            kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
    // The count is read afresh: the check stores nothing.
    return recordCount(form).value_or(0) <= kMaxRecords;
}

} // namespace vialdex
