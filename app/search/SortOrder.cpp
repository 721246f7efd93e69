/*
 * Carries out both sort commands through one routine that takes the direction, so they differ only
 * in the record source and the order label. The search text is cleared even when the record limit
 * check fails.
 */
#include "app/search/SortOrder.h"

#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/SkipOnFailure.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QLabel>

namespace vialdex {

namespace {

enum class Direction { AtoZ, ZtoA };

void sortByName(Form1 &form, Direction direction)
{
    const bool ascending = direction == Direction::AtoZ;
    form.ui.searchtxt->clear();
    if (checkRecordLimit(form)) {
        skipOnFailure([&] {
            // Must be set before Refresh, which re-opens the records from the source chosen here.
            form.Data1().setRecordSource(ascending ? RecordSource::AtoZ : RecordSource::ZtoA);
        });
        skipOnFailure([&] { form.Data1().Refresh(); });
        refreshStructurePicture(form);
        form.ui.Label18->hide();
        form.ui.Label19->setVisible(ascending);
        form.ui.Label20->setVisible(!ascending);
        refreshLinkHosts(form);
    }
    clearEmptyPicture(form);
}

} // namespace

void sortAtoZ(Form1 &form) { sortByName(form, Direction::AtoZ); }

void sortZtoA(Form1 &form) { sortByName(form, Direction::ZtoA); }

} // namespace vialdex
