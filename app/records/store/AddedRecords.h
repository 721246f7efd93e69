#pragma once

#include "app/records/store/RecordStore.h"

#include <functional>
#include <optional>
#include <vector>

namespace vialdex {

// What every record store does alike when it adds many records at once.

// The records of a vector, one at a time.
RecordStream streamOf(const std::vector<ChemicalRecord> &records);

// Refuses, before anything is written, an add while a change is open and
// one that would take the table past maxRecords (the message gives the
// numbers).
void refuseAdding(RecordStore::EditMode mode, qint64 stored, qint64 adding, qint64 maxRecords);

// Takes one record on its way into the store.
using RecordTaker = std::function<void(const ChemicalRecord &)>;

// Hands each of the count records that the stream gives to take, telling
// progress before every 1024th; false when progress cancelled. A stream that
// gives another number than count is refused with RecordSetError (the
// caller's transaction then stores nothing).
bool takeEach(qint64 count, const RecordStream &records, const StoreProgress &progress, const RecordTaker &take);

// Writes one record and returns its row id.
using RecordWriter = std::function<qint64(const ChemicalRecord &)>;

// takeEach with a writer: the new rows, or nothing when progress cancelled.
std::optional<std::vector<qint64>> writeEach(qint64 count, const RecordStream &records, const StoreProgress &progress,
                                             const RecordWriter &write);

} // namespace vialdex
