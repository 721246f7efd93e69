#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace vialdex {

// One labelled line of the single-record export: the label, blanks included,
// and the column whose value follows it.
struct BlockLine {
    const char *label;
    Column column;
};

// The labelled lines of a record block, in their order. The block starts with
// a line of 24 blanks before them, which separates it from the block before.
extern const std::array<BlockLine, 19> kBlockLines;

// The block of the shown record: UTF-8, every line ended by CR LF, values
// written unchanged except that a bare LF inside a value becomes CR LF.
QByteArray recordBlock(const ChemicalRecord &shown);

// Appends the record's block to the file, which is created when missing.
// Throws ExportError when the file cannot be opened or written, or when it
// is not a text file.
void appendRecordBlock(const QString &path, const ChemicalRecord &shown);

} // namespace vialdex
