/*
 * Builds the record stream of an Excel workbook, either from nothing or by copying an existing
 * stream and adding one sheet. Both ways write the workbook-wide records first, the sheet list and
 * string table among them, and the sheets after them. A sheet's position is known only once
 * everything before it is written, so its field starts as zero and is set afterwards. An existing
 * stream is split into record views on construction, which withSheet() later replays. The
 * SheetBuilder must have all its rows before either way runs, because the string table is written
 * ahead of the sheet.
 */
#include "app/export/BiffWorkbook.h"

#include <optional>

namespace vialdex::biff {

namespace {

namespace GlobalRec {
constexpr quint16 InterfaceHdr = 0x00E1;
constexpr quint16 Mms = 0x00C1;
constexpr quint16 InterfaceEnd = 0x00E2;
constexpr quint16 CodePage = 0x0042;
constexpr quint16 Dsf = 0x0161;
constexpr quint16 FnGroupCount = 0x009C;
constexpr quint16 WindowProtect = 0x0019;
constexpr quint16 Protect = 0x0012;
constexpr quint16 Password = 0x0013;
constexpr quint16 Prot4Rev = 0x01AF;
constexpr quint16 Prot4RevPass = 0x01BC;
constexpr quint16 Window1 = 0x003D;
constexpr quint16 Backup = 0x0040;
constexpr quint16 HideObj = 0x008D;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 Precision = 0x000E;
constexpr quint16 RefreshAll = 0x01B7;
constexpr quint16 BookBool = 0x00DA;
constexpr quint16 Font = 0x0031;
constexpr quint16 Style = 0x0293;
constexpr quint16 UsesElfs = 0x0160;
} // namespace GlobalRec

constexpr quint16 kUtf16CodePage = 1200;
// Formats are numbered by their order in the stream, so these take 0 to 14 and the cell format
// after them is 15. kNewWorkbookCellFormat has to change along with this count.
constexpr int kStyleFormats = 15;
constexpr int kFonts = 4; // Excel skips font number 4; four fonts are 0 to 3
constexpr quint16 kXfIsStyle = 0x0004;
// A SUPBOOK that stands for this workbook itself carries this in place of
// a file name; its sheet count has to follow the sheets.
constexpr quint16 kSelfReference = 0x0401;

QByteArray fontData()
{
    QByteArray data;
    // The height counts twentieths of a point: 200 / 20 = 10.
    putU16(data, 200); // 10 points
    putU16(data, 0);
    putU16(data, 0x7FFF); // automatic colour
    putU16(data, 400); // normal weight
    putU16(data, 0);
    data.append(4, '\0'); // underline, family, character set, reserved
    data += shortUnicodeString(QStringLiteral("Arial"));
    return data;
}

// Style formats point at no parent (0xFFF); a cell format at style 0.
QByteArray xfData(bool style, bool firstStyle)
{
    QByteArray data;
    putU16(data, 0); // font
    putU16(data, 0); // number format: General
    // The upper twelve bits are the parent, the lower four the flags. 0xFFF5 is parent 0xFFF with
    // locked (1) and style (4); 0x0001 is parent 0 with locked only, so a test against kXfIsStyle
    // tells the two apart.
    putU16(data, style ? 0xFFF5 : 0x0001); // locked, style bit, parent
    putU8(data, 0x20); // aligned to the bottom
    putU8(data, 0);
    putU8(data, 0);
    putU8(data, style && !firstStyle ? 0xF4 : 0x00);
    data.append(8, '\0'); // no borders
    // Two seven-bit colour numbers share this field: 65 * 128 + 64 = 0x20C0.
    putU16(data, 0x20C0); // automatic pattern colours
    return data;
}

QByteArray window1Data()
{
    QByteArray data;
    putU16(data, 0);
    putU16(data, 0);
    // Window sizes count twentieths of a point, so 0x25BC (9660) is 483 points.
    putU16(data, 0x25BC); // width
    putU16(data, 0x1572); // height
    putU16(data, 0x0038); // scroll bars and sheet tabs shown
    // Matches newWorkbookStream(), which appends its one sheet as the selected one.
    putU16(data, 0); // active sheet
    putU16(data, 0); // first tab shown
    putU16(data, 1); // selected tabs
    putU16(data, 0x0258); // tab bar width
    return data;
}

// The fixed part is 4 + 1 + 1 = 6 bytes, which is why readGlobals() looks for the name at offset
// 6. The position comes first, so callers patch it right behind the record header.
QByteArray boundSheetData(const QString &name)
{
    QByteArray data;
    putU32(data, 0); // stream position, set when known
    putU8(data, 0); // visible
    putU8(data, 0); // worksheet
    data += shortUnicodeString(name);
    return data;
}

void putWorkbookSettings(QByteArray &stream)
{
    putRecord(stream, GlobalRec::InterfaceHdr, u16Data(kUtf16CodePage));
    putRecord(stream, GlobalRec::Mms, u16Data(0));
    putRecord(stream, GlobalRec::InterfaceEnd, {});
    putRecord(stream, GlobalRec::CodePage, u16Data(kUtf16CodePage));
    putRecord(stream, GlobalRec::Dsf, u16Data(0));
    // One identifier for the one sheet; withSheet() extends this list when a sheet is added.
    putRecord(stream, Rec::TabId, u16Data(1));
    putRecord(stream, GlobalRec::FnGroupCount, u16Data(0x000E));
    putRecord(stream, GlobalRec::WindowProtect, u16Data(0));
    putRecord(stream, GlobalRec::Protect, u16Data(0));
    putRecord(stream, GlobalRec::Password, u16Data(0));
    putRecord(stream, GlobalRec::Prot4Rev, u16Data(0));
    putRecord(stream, GlobalRec::Prot4RevPass, u16Data(0));
    putRecord(stream, GlobalRec::Window1, window1Data());
    putRecord(stream, GlobalRec::Backup, u16Data(0));
    putRecord(stream, GlobalRec::HideObj, u16Data(0));
    putRecord(stream, GlobalRec::DateMode, u16Data(0));
    putRecord(stream, GlobalRec::Precision, u16Data(1));
    putRecord(stream, GlobalRec::RefreshAll, u16Data(0));
    putRecord(stream, GlobalRec::BookBool, u16Data(0));
    for (int i = 0; i < kFonts; ++i)
        putRecord(stream, GlobalRec::Font, fontData());
    // Cells refer to formats by index, so the style formats have to come before the cell format
    // for it to get number 15.
    for (int i = 0; i < kStyleFormats; ++i)
        putRecord(stream, Rec::Xf, xfData(true, i == 0));
    putRecord(stream, Rec::Xf, xfData(false, false));
    QByteArray normalStyle;
    putU16(normalStyle, 0x8000); // built-in style of format 0
    putU8(normalStyle, 0); // "Normal"
    putU8(normalStyle, 0xFF);
    putRecord(stream, GlobalRec::Style, normalStyle);
    putRecord(stream, GlobalRec::UsesElfs, u16Data(1));
}

// Copies header and data in one piece. This works only for views into a complete stream, where the
// header lies directly before the data.
void putRaw(QByteArray &stream, const RecordView &record)
{
    stream.append(record.data - kRecordHeaderSize, kRecordHeaderSize + record.size);
}

} // namespace

QByteArray newWorkbookStream(const QString &sheetName, const SharedStrings &strings, SheetBuilder &sheet)
{
    QByteArray stream;
    putRecord(stream, Rec::Bof, bofData(kGlobalsSubstream));
    putWorkbookSettings(stream);
    // Taken before the record is written: the current end plus the header is where the record's
    // position field will be.
    const qsizetype sheetPositionAt = stream.size() + kRecordHeaderSize;
    putRecord(stream, Rec::BoundSheet, boundSheetData(sheetName));
    strings.appendRecords(stream);
    putRecord(stream, Rec::Eof, {});
    // The globals are complete here, so the end of the stream is where the sheet's first record
    // will go.
    setU32(stream, sheetPositionAt, static_cast<quint32>(stream.size()));
    sheet.appendSubstream(stream, true);
    return stream;
}

ExistingWorkbook::ExistingWorkbook(QByteArray stream) : m_stream(std::move(stream))
{
    // Must run first: it sets m_globalsEnd, where readSheetRecords() starts.
    readGlobals();
    readSheetRecords();
}

// Keeps a view of each record up to and including the first EOF, and gathers the sheet names,
// strings and cell format on the way. The views point into m_stream, so its bytes must stay
// unchanged for as long as m_globals is used.
void ExistingWorkbook::readGlobals()
{
    RecordReader reader(m_stream);
    RecordView record;
    // The size check comes first because version and substream type take up the first four bytes.
    if (!reader.next(record) || record.type != Rec::Bof || record.size < 4
        || getU16(record.data) != kBiff8Version || getU16(record.data + 2) != kGlobalsSubstream)
        throw WorkbookReadError(WorkbookReadError::Reason::NotBiff8);
    m_globals.push_back(record);

    std::vector<QByteArrayView> stringRecords;
    bool inStrings = false;
    std::optional<quint16> firstCellFormat;
    quint16 formats = 0;
    while (true) {
        // Running out of records before EOF means the globals are cut short. It also guarantees
        // that m_globals ends with an EOF record, on which withSheet() relies.
        if (!reader.next(record))
            throw WorkbookReadError(WorkbookReadError::Reason::Damaged);
        m_globals.push_back(record);
        // CONTINUE records can follow other record types too; only those in an unbroken run after
        // the SST belong to the strings.
        inStrings = record.type == Rec::Sst || (inStrings && record.type == Rec::Continue);
        if (inStrings)
            stringRecords.emplace_back(record.data, record.size);

        switch (record.type) {
        case Rec::FilePass:
            throw WorkbookReadError(WorkbookReadError::Reason::Encrypted);
        case Rec::BoundSheet:
            // Six fixed bytes plus the name's length and flag bytes make 8. withSheet() later
            // reads the position without a check of its own and depends on this one.
            if (record.size < 8)
                throw WorkbookReadError(WorkbookReadError::Reason::Damaged);
            m_sheetNames.append(readShortUnicodeString(record.data + 6, record.size - 6));
            break;
        case Rec::Xf:
            // Formats are counted whether style or not, since the index covers both kinds. With 21
            // style formats in front, the first cell format is 21.
            if (!firstCellFormat && record.size >= 6 && (getU16(record.data + 4) & kXfIsStyle) == 0)
                firstCellFormat = formats;
            ++formats;
            break;
        default:
            break;
        }
        if (record.type == Rec::Eof)
            break;
    }
    m_globalsEnd = reader.position();
    // Without any cell format, m_cellFormat keeps its default.
    if (firstCellFormat)
        m_cellFormat = *firstCellFormat;

    if (!stringRecords.empty()) {
        // The pieces are passed separately, not joined, so the parser can see where one record
        // ends and the next begins.
        auto strings = SharedStrings::fromRecords(stringRecords);
        if (!strings)
            throw WorkbookReadError(WorkbookReadError::Reason::Damaged);
        m_strings = std::move(*strings);
    }
}

// The INDEX records of the sheets hold stream positions that move with the
// globals.
void ExistingWorkbook::readSheetRecords()
{
    RecordReader reader(m_stream, m_globalsEnd);
    RecordView record;
    while (reader.next(record)) {
        // Withsheet() patches the field at offset 12, which needs 16 bytes. The offset kept is
        // that of the record header.
        if (record.type == Rec::Index && record.size >= 16)
            m_indexRecords.push_back(record.offset);
    }
}

bool ExistingWorkbook::hasSheet(const QString &name) const
{
    // Withsheet() does not check the name, so callers have to ask here first.
    return m_sheetNames.contains(name, Qt::CaseInsensitive);
}

// Replays the globals with the changes a further sheet needs, appends the old sheets unchanged,
// corrects the stored positions and puts the new sheet last. The object itself stays as it was.
QByteArray ExistingWorkbook::withSheet(const QString &name, SheetBuilder &sheet) const
{
    QByteArray stream;
    stream.reserve(m_stream.size() + 1024);
    std::vector<std::pair<qsizetype, quint32>> sheetPositions; // field, old value
    std::optional<qsizetype> newSheetPositionAt;
    qsizetype lastBoundSheet = -1;
    for (std::size_t i = 0; i < m_globals.size(); ++i) {
        if (m_globals[i].type == Rec::BoundSheet)
            lastBoundSheet = static_cast<qsizetype>(i);
    }

    bool stringsWritten = false;
    bool inStrings = false;
    for (std::size_t i = 0; i < m_globals.size(); ++i) {
        const RecordView &record = m_globals[i];
        inStrings = record.type == Rec::Sst || (inStrings && record.type == Rec::Continue);
        if (inStrings || record.type == Rec::ExtSst) {
            // The table is written anew, with the new strings after the old.
            if (!stringsWritten)
                m_strings.appendRecords(stream);
            stringsWritten = true;
            continue;
        }
        if (record.type == Rec::Eof) {
            // Reached without a position only if the workbook lists no sheets; the new entry then
            // goes directly before EOF.
            if (!newSheetPositionAt) {
                newSheetPositionAt = stream.size() + kRecordHeaderSize;
                putRecord(stream, Rec::BoundSheet, boundSheetData(name));
            }
            if (!stringsWritten)
                m_strings.appendRecords(stream);
            putRaw(stream, record);
            break;
        }

        const qsizetype at = stream.size();
        putRaw(stream, record);
        switch (record.type) {
        case Rec::BoundSheet:
            // Only noted here, because the distance the sheets move is not known until all globals
            // are written.
            sheetPositions.emplace_back(at + kRecordHeaderSize, getU32(record.data));
            break;
        case Rec::TabId: {
            // One sheet identifier per sheet: the new sheet takes the next.
            quint16 highest = 0;
            for (qsizetype k = 0; k + 1 < record.size; k += 2)
                highest = std::max(highest, getU16(record.data + k));
            // The record was just copied to the end of the stream, so appending two bytes extends
            // it, and its length field at offset 2 must grow too. Identifiers 1, 2, 3 become 1, 2,
            // 3, 4 and the length goes from 6 to 8. A full record is left as it is.
            if (record.size + 2 <= kMaxRecordData) {
                putU16(stream, static_cast<quint16>(highest + 1));
                setU16(stream, at + 2, static_cast<quint16>(record.size + 2));
            }
            break;
        }
        case Rec::SupBook:
            if (record.size >= 4 && getU16(record.data + 2) == kSelfReference)
                setU16(stream, at + kRecordHeaderSize, static_cast<quint16>(getU16(record.data) + 1));
            break;
        default:
            break;
        }
        if (static_cast<qsizetype>(i) == lastBoundSheet) {
            newSheetPositionAt = stream.size() + kRecordHeaderSize;
            putRecord(stream, Rec::BoundSheet, boundSheetData(name));
        }
    }

    // Everything after the globals moves by the same distance.
    const qint64 shift = stream.size() - m_globalsEnd;
    // If the globals grow from 1000 to 1050 bytes, a sheet at 1000 moves to 1050. Zero marks a
    // position that is not set and stays zero.
    const auto moved = [shift](quint32 position) { return position == 0 ? 0 : static_cast<quint32>(position + shift); };
    for (const auto &[field, position] : sheetPositions)
        setU32(stream, field, moved(position));

    const qsizetype restAt = stream.size();
    stream.append(m_stream.constData() + m_globalsEnd, m_stream.size() - m_globalsEnd);
    for (qsizetype index : m_indexRecords) {
        const qsizetype data = restAt + (index - m_globalsEnd) + kRecordHeaderSize;
        // The length is the second half of the four-byte header, just before the data.
        const qsizetype size = getU16(stream.constData() + data - 2);
        setU32(stream, data + 12, moved(getU32(stream.constData() + data + 12)));
        // The positions of the row blocks fill the rest of the record: with a size of 24 they are
        // at offsets 16 and 20.
        for (qsizetype field = data + 16; field + 4 <= data + size; field += 4)
            setU32(stream, field, moved(getU32(stream.constData() + field)));
    }

    // Always set by now, either after the last sheet entry or at EOF. The new sheet is not
    // selected, as the copied window settings still name the old active sheet.
    setU32(stream, *newSheetPositionAt, static_cast<quint32>(stream.size()));
    sheet.appendSubstream(stream, false);
    return stream;
}

} // namespace vialdex::biff
