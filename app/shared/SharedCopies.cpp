/*
 * Copies records between a shared set and a local store, in either direction, by handing the
 * reading side's stream to the writing side's call. No list of records is built here, and a false
 * result from either store is passed on unchanged.
 */
#include "app/shared/SharedCopies.h"

#include "app/records/store/RecordSet.h"
#include "app/shared/SharedRecordSet.h"

namespace vialdex {

namespace {

StoreProgress countedTo(qint64 total, const CopyCountProgress &progress)
{
    if (!progress)
        return {};
    // Keeps a reference to progress, so the returned function must not outlive the caller's
    // callback.
    return [total, &progress](qint64 done) { return progress(done, total); };
}

} // namespace

bool writeSnapshotFile(const SharedRecordSet &shared, const QString &file, const CopyCountProgress &progress)
{
    makeEmptyDatabaseFile(file);
    RecordSet local(file);
    return shared.readSnapshot([&](qint64 count, const RecordStream &records) {
        return local.addRecords(count, records, count, countedTo(count, progress));
    });
}

bool copyIntoEmptyShared(const RecordStore &local, SharedRecordSet &shared, const CopyCountProgress &progress)
{
    const qint64 count = local.RecordCount();
    const RecordStream records = [&local](const RecordVisitor &visit) { return local.forEachRecord(visit); };
    return shared.fillEmpty(count, records, countedTo(count, progress));
}

} // namespace vialdex
