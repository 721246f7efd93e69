#pragma once

#include "app/records/store/RecordStore.h"

#include <QString>

#include <functional>

namespace vialdex {

class SharedRecordSet;

// Called with how many records were copied so far and in all; returning
// false cancels the copy.
using CopyCountProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes the shared records, all as they stood at one moment, into file (a
// new or empty file), which becomes a Vialdex database that the program
// opens as a local one. Returns false when progress cancelled; the file is
// then the caller's to remove. Throws RecordSetError.
bool writeSnapshotFile(const SharedRecordSet &shared, const QString &file, const CopyCountProgress &progress = {});

// Copies every record of the local database (with the paths of their
// pictures) into the shared one, which must hold none, in one transaction.
// Returns false when progress cancelled, with nothing stored. Throws
// RecordSetError.
bool copyIntoEmptyShared(const RecordStore &local, SharedRecordSet &shared, const CopyCountProgress &progress = {});

} // namespace vialdex
