#include "RecordLimit.h"

#include "Captions.h"
#include "Form1.h"
#include "Platform.h"
#include "SkipOnFailure.h"

namespace vialdex {

bool checkRecordLimit(Form1 &form)
{
    skipOnFailure([&form] {
        if (form.Data1().recordset().RecordCount() > kMaxRecords)
            form.platform().showMessage(&form, {QStringLiteral("Vialdex supports maximum 1 Million records."),
                                                kVialdexCaption, MessageButtons::Ok,
                                                MessageIcon::Information});
    });
    // The count is read afresh: the check stores nothing.
    bool mayGoOn = true;
    skipOnFailure([&form, &mayGoOn] { mayGoOn = form.Data1().recordset().RecordCount() <= kMaxRecords; });
    return mayGoOn;
}

} // namespace vialdex
