#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>

#include <optional>

namespace vialdex {

// What the main window says of a field: the caption beside its box (empty
// for a box without one), and the most characters the user may type into
// it (nothing for no limit).
struct FieldFacts {
    QString caption;
    std::optional<int> typedLimit;
};

FieldFacts fieldFacts(Column column);

} // namespace vialdex
