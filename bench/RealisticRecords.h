#pragma once

#include "app/records/store/ChemicalRecord.h"

namespace vialdex::bench {

// Record i of a made-up table whose field lengths are like those of the
// sample chemicals. Names, CAS and EC numbers are unique per record, so a find
// by them hits exactly one record.
ChemicalRecord realisticRecord(qint64 i);

// A value of the column that no record holds.
QString missingValue(Column column);

} // namespace vialdex::bench
