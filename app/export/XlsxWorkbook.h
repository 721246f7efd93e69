#pragma once

#include <QString>

#include <span>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;

namespace vialdex::xlsx {

// The most rows one worksheet of an Excel workbook (.xlsx) holds.
inline constexpr qint64 kMaxSheetRows = 1048576;

// A workbook that could not be written; the reason is libxlsxwriter's.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

// A new Excel workbook (.xlsx) of one sheet of text cells, written row by
// row with libxlsxwriter in its constant-memory mode: each row goes to a
// temporary file as it comes, so a million rows cost no more memory than one.
// The workbook file itself is written by finish(); a writer destroyed before
// that leaves no file.
class SheetWriter {
public:
    // Throws WriteError.
    SheetWriter(const QString &path, const QString &sheetName);
    ~SheetWriter();
    SheetWriter(const SheetWriter &) = delete;
    SheetWriter &operator=(const SheetWriter &) = delete;

    // Adds the next row: one text cell per value, none for an empty value.
    // Throws WriteError.
    void addRow(std::span<const QString> values);

    // Writes the workbook file. Throws WriteError.
    void finish();

private:
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    quint32 m_row = 0;
};

} // namespace vialdex::xlsx
