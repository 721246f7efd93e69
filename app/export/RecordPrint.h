#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QImage>

class QPagedPaintDevice;

namespace vialdex {

// Prints the shown record: its labelled lines as in the single-record
// export, values starting where the labels end and wrapped in their column,
// then its structure picture. It all goes on one page where it fits; what
// does not fit goes on to the next page. An empty picture is left out.
// Throws ExportError when the device cannot be painted on.
void printRecord(QPagedPaintDevice &device, const ChemicalRecord &shown, const QImage &structure);

} // namespace vialdex
