/*
 * Turns the first sheet of an Excel workbook into an ImportTable, by one path for .xls and another
 * for .xlsx. Both gather the non-empty cell texts in a sparse CellGrid, from which tableOf makes
 * rows of equal width. The .xls path asks FreeXL for one cell after another; the .xlsx path
 * unpacks whole XML parts from the zip package, looks up which one is the first sheet and streams
 * through it, with the shared strings at hand.
 */
#include "app/import/Workbooks.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <map>
#include <memory>

namespace vialdex {

namespace {

// The cells read so far, by row and column (from 0).
using CellGrid = std::map<qsizetype, std::map<qsizetype, QString>>;

// The first row in the grid gives the headers, whatever its number, since the map is sorted and
// blank rows are not stored: values in rows 3, 5 and 9 give headers from row 3 and two table rows.
ImportTable tableOf(const CellGrid &cells)
{
    ImportTable table;
    if (cells.empty())
        return table;
    qsizetype width = 0;
    // The widest row sets the width for all: with values in A1 and C2 the last columns are 0 and
    // 2, so both rows get 3 cells, and those without a value stay empty.
    for (const auto &[row, columns] : cells)
        if (!columns.empty())
            width = std::max(width, columns.rbegin()->first + 1);
    const auto rowOf = [width](const std::map<qsizetype, QString> &columns) {
        QStringList row(width);
        for (const auto &[column, text] : columns)
            row[column] = text;
        return row;
    };
    auto it = cells.begin();
    table.headers = rowOf(it->second);
    for (QString &header : table.headers)
        header = header.trimmed();
    for (++it; it != cells.end(); ++it)
        table.rows.push_back(rowOf(it->second));
    return table;
}

ImportError unreadable(const QString &fileName, const QString &why)
{
    // Both texts go in with one arg() call, so a file name that itself contains %2 is left as it
    // is.
    return ImportError(importText("The workbook \"%1\" cannot be imported. %2").arg(fileName, why));
}

// --- Excel 97-2003 ---

QString xlsCellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return QString();
    }
}

struct XlsCloser {
    void operator()(const void *handle) const { freexl_close(handle); }
};

// --- Excel workbook ---

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// A part of the package whole; nothing when it is missing.
std::optional<QByteArray> packagePart(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    // zip_stat can succeed without knowing the size, so its bit in valid is tested before
    // stat.size decides the length of the buffer.
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(stat.size))
        return std::nullopt;
    return bytes;
}

// The text of the element the reader stands on: every <t> inside it (rich
// text runs), leaving out phonetic guides (<rPh>).
QString stringItemText(QXmlStreamReader &xml)
{
    QString text;
    const QString element = xml.name().toString();
    int skipDepth = 0;
    // readNextStartElement() also returns false at an end tag, so the loop goes on past those of
    // inner elements and stops at the one of the element it began on. Two rich text runs "Na" and
    // "Cl" thus give "NaCl".
    while (xml.readNextStartElement() || (xml.isEndElement() && xml.name() != element)) {
        if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --skipDepth;
            continue;
        }
        if (xml.name() == QLatin1String("rPh"))
            ++skipDepth;
        else if (xml.name() == QLatin1String("t") && skipDepth == 0)
            text += xml.readElementText();
    }
    return text;
}

QStringList sharedStrings(const QByteArray &part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    // The root element sst is neither collected nor skipped, so the next call steps into its
    // children. The strings must keep their order, as cells refer to them by position.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("si"))
            strings << stringItemText(xml);
        else if (xml.name() != QLatin1String("sst"))
            xml.skipCurrentElement();
    }
    return strings;
}

// "C12" gives column 2 (from 0).
qsizetype columnOfReference(QStringView reference)
{
    qsizetype column = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        // The letters are digits in base 26, from A = 1 to Z = 26: AB7 gives 1, then 1 * 26 + 2 =
        // 28, hence column 27. A reference without letters ends as -1, which sheetCells leaves
        // out.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column - 1;
}

// The part name of the first sheet, from the workbook and its relations.
QByteArray firstSheetPart(zip_t *archive)
{
    const QByteArray fallback("xl/worksheets/sheet1.xml");
    const auto workbook = packagePart(archive, "xl/workbook.xml");
    const auto relations = packagePart(archive, "xl/_rels/workbook.xml.rels");
    if (!workbook || !relations)
        return fallback;
    QString id;
    QXmlStreamReader wb(*workbook);
    // Stops at the first sheet element that has an id. name() leaves out the namespace prefix, so
    // r:id matches while sheetId does not.
    while (!wb.atEnd() && id.isEmpty())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute &attribute : wb.attributes())
                if (attribute.name() == QLatin1String("id"))
                    id = attribute.value().toString();
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.attributes().value("Id") == id) {
            const QString target = rels.attributes().value("Target").toString();
            // A target with a leading slash counts from the package root, any other from xl/:
            // worksheets/sheet2.xml becomes xl/worksheets/sheet2.xml.
            return (target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target).toUtf8();
        }
    return fallback;
}

QString cellText(QXmlStreamReader &xml, const QStringList &strings)
{
    const QString type = xml.attributes().value("t").toString();
    QString value;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("v"))
            value = xml.readElementText();
        else if (xml.name() == QLatin1String("is"))
            value = stringItemText(xml);
        else
            xml.skipCurrentElement();
    }
    if (type == QLatin1String("s"))
        return strings.value(value.toInt());
    // Numbers are parsed and written anew, so a stored 1.5E-3 comes out as 0.0015; a value that
    // does not parse is kept as written.
    if (type.isEmpty() || type == QLatin1String("n")) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        return isNumber ? numberText(number) : value;
    }
    return value; // inline strings, formula strings, booleans, errors as written
}

CellGrid sheetCells(const QByteArray &part, const QStringList &strings)
{
    CellGrid cells;
    QXmlStreamReader xml(part);
    qsizetype row = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView number = xml.attributes().value("r");
            // Row numbers in the file count from 1. A row without one follows the row before it;
            // as the count starts at -1, a first row without a number becomes 0.
            row = number.isEmpty() ? row + 1 : number.toLongLong() - 1;
        } else if (xml.name() == QLatin1String("c")) {
            // The column must be taken before cellText(), which moves the reader on to the end of
            // the cell.
            const qsizetype column = columnOfReference(xml.attributes().value("r"));
            const QString text = cellText(xml, strings);
            if (!text.isEmpty() && column >= 0 && row >= 0)
                cells[row][column] = text;
        }
    }
    // atEnd() is also true after a parse error, so this test is what tells a broken sheet from a
    // finished one. readXlsxFile adds the file name to the message.
    if (xml.hasError())
        throw ImportError(importText("Its sheet is not well-formed XML (%1).").arg(xml.errorString()));
    return cells;
}

} // namespace

// The 'f' format keeps exponents out: 1e-7 is written as 0.0000001.
QString numberText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

ImportTable readXlsFile(const QString &fileName)
{
    const void *raw = nullptr;
    if (freexl_open(QFile::encodeName(fileName).constData(), &raw) != FREEXL_OK)
        throw unreadable(fileName, importText("It is not an Excel 97-2003 workbook that can be read."));
    const std::unique_ptr<const void, XlsCloser> handle(raw);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The sheet must be selected first: the dimensions and the cells below are those of the
    // selected sheet.
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        throw unreadable(fileName, importText("Its first sheet cannot be read."));
    CellGrid cells;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                continue;
            const QString text = xlsCellText(value);
            if (!text.isEmpty())
                cells[r][c] = text;
        }
    return tableOf(cells);
}

ImportTable readXlsxFile(const QString &fileName)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error));
    if (!archive)
        throw unreadable(fileName, importText("It is not an Excel workbook that can be read."));
    const auto strings = packagePart(archive.get(), "xl/sharedStrings.xml");
    // The temporary part name lives until the end of this statement, so the pointer from
    // constData() stays valid throughout the call.
    const auto sheet = packagePart(archive.get(), firstSheetPart(archive.get()).constData());
    if (!sheet)
        throw unreadable(fileName, importText("It has no sheet."));
    try {
        return tableOf(sheetCells(*sheet, strings ? sharedStrings(*strings) : QStringList()));
    } catch (const ImportError &e) {
        throw unreadable(fileName, e.message());
    }
}

} // namespace vialdex
