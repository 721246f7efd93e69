#pragma once

#include "app/export/BiffRecords.h"
#include "app/export/BiffSheet.h"
#include "app/export/SharedStrings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The "Workbook" stream of an Excel 97-2003 file: a new one with one sheet,
// or an existing one with a sheet added after its own.
namespace vialdex::biff {

// Why an existing stream cannot take a sheet.
class WorkbookReadError : public std::runtime_error {
public:
    enum class Reason { NotBiff8, Encrypted, Damaged };
    explicit WorkbookReadError(Reason reason) : std::runtime_error("workbook not readable"), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The stream of a new workbook whose one sheet is the given one.
QByteArray newWorkbookStream(const QString &sheetName, const SharedStrings &strings, SheetBuilder &sheet);

// The cell format a new workbook's cells use: the first one after Excel's
// fifteen built-in style formats.
inline constexpr quint16 kNewWorkbookCellFormat = 15;

// An existing workbook stream, read for adding a sheet. Everything but the
// records that locate sheets and strings is kept byte for byte.
class ExistingWorkbook {
public:
    // Throws WorkbookReadError.
    explicit ExistingWorkbook(QByteArray stream);

    // Sheet names compare without case, as in Excel.
    bool hasSheet(const QString &name) const;

    // The workbook's string table, to which the new sheet's strings are added.
    SharedStrings &strings() { return m_strings; }
    // The workbook's first cell format, for the new sheet's cells.
    quint16 cellFormat() const { return m_cellFormat; }

    // The stream with the sheet added after the existing sheets.
    QByteArray withSheet(const QString &name, SheetBuilder &sheet) const;

private:
    void readGlobals();
    void readSheetRecords();

    QByteArray m_stream;
    std::vector<RecordView> m_globals;
    qsizetype m_globalsEnd = 0;
    std::vector<qsizetype> m_indexRecords;
    QStringList m_sheetNames;
    SharedStrings m_strings;
    quint16 m_cellFormat = kNewWorkbookCellFormat;
};

} // namespace vialdex::biff
