#include "app/records/store/TextIndex.h"

#include "app/records/store/RecordSetSql.h"
#include "app/records/store/TextKey.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace vialdex {

namespace {

// The columns of DATA1 that the index holds, in its column order; the CAS
// and EC numbers follow once more as digits alone.
constexpr std::array<Column, 6> kIndexedColumns = {
    Column::Name, Column::IUPAC, Column::CAS, Column::EC, Column::MolFormula, Column::SMILES,
};
constexpr std::array<Column, 2> kDigitColumns = {Column::CAS, Column::EC};
constexpr std::size_t kEntryWidth = kIndexedColumns.size() + kDigitColumns.size();

// As SQLite keeps it in sqlite_schema, so that the program's own table is
// recognised by its whole text.
QString indexTableSql()
{
    return QStringLiteral("CREATE VIRTUAL TABLE DATA1_TEXT USING fts5(%1, CASDigits, ECDigits, tokenize='trigram')")
        .arg(sqlList(columnNames(kIndexedColumns)));
}

const QStringList kShadowTables = {
    QStringLiteral("DATA1_TEXT_data"), QStringLiteral("DATA1_TEXT_idx"), QStringLiteral("DATA1_TEXT_content"),
    QStringLiteral("DATA1_TEXT_docsize"), QStringLiteral("DATA1_TEXT_config"),
};

using Entry = std::array<std::string, kEntryWidth>;

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// What the index holds for a record; value(column) gives its values.
template<typename Values>
Entry entryOf(const Values &value)
{
    Entry entry;
    std::size_t i = 0;
    for (Column column : kIndexedColumns)
        entry[i++] = utf8(textKey(value(column)));
    for (Column column : kDigitColumns)
        entry[i++] = utf8(digitsOf(value(column)));
    return entry;
}

Entry entryOfRecord(const ChemicalRecord &record)
{
    return entryOf([&record](Column column) { return record[column]; });
}

// The entry for the row of DATA1 that a statement selecting rowid and the
// indexed columns stands on.
Entry entryOfDataRow(SQLite::Statement &data)
{
    return entryOf([&data](Column column) {
        const auto at = std::find(kIndexedColumns.begin(), kIndexedColumns.end(), column);
        return columnText(data.getColumn(static_cast<int>(at - kIndexedColumns.begin()) + 1));
    });
}

bool holdsEntry(SQLite::Statement &held, const Entry &entry)
{
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const SQLite::Column value = held.getColumn(static_cast<int>(i) + 1);
        if (value.isNull() || value.getString() != entry[i])
            return false;
    }
    return true;
}

QString selectIndexedSources()
{
    return QStringLiteral("SELECT rowid, %1 FROM DATA1 ORDER BY rowid").arg(sqlList(columnNames(kIndexedColumns)));
}

std::optional<QString> heldTableSql(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT type, sql FROM sqlite_schema WHERE name = 'DATA1_TEXT' COLLATE NOCASE");
    if (!query.executeStep())
        return std::nullopt;
    return columnText(query.getColumn(0)) + QLatin1Char(' ') + columnText(query.getColumn(1));
}

bool holdsOwnTable(SQLite::Database &db)
{
    return heldTableSql(db) == QStringLiteral("table ") + indexTableSql();
}

// Whatever holds the index's names goes (a table of another program, a view,
// the shadow tables of an index dropped by hand), then the index is made
// empty.
void makeEmptyTable(SQLite::Database &db)
{
    QStringList names{QStringLiteral("DATA1_TEXT")};
    names << kShadowTables;
    for (const QString &name : names) {
        SQLite::Statement kind(db, "SELECT type FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
        kind.bind(1, utf8(name));
        if (!kind.executeStep())
            continue;
        const QString type = columnText(kind.getColumn(0));
        kind.reset();
        if (type != QLatin1String("table") && type != QLatin1String("view"))
            throw SQLite::Exception("an object of another kind has the name " + utf8(name));
        db.exec(utf8(QStringLiteral("DROP %1 %2").arg(type.toUpper(), name)));
    }
    db.exec(utf8(indexTableSql()));
}

// Reports the share of the work done, in whole percents, each time it grows.
class Progress {
public:
    Progress(const OpenProgress &report, qint64 lastRow) : m_report(report), m_lastRow(lastRow) {}

    // At a row of a pass over DATA1 in row order that is the part'th of
    // parts.
    void reachedRow(qint64 row, int part = 0, int parts = 1)
    {
        if (!m_report || m_lastRow <= 0 || ++m_calls % 1024 != 0)
            return;
        const double share = static_cast<double>(std::min(row, m_lastRow)) / static_cast<double>(m_lastRow);
        report(static_cast<int>(100.0 * (part + share) / parts));
    }

    void done() { report(100); }

private:
    void report(int percent)
    {
        if (m_report && percent > m_shown) {
            m_shown = percent;
            m_report(percent);
        }
    }

    const OpenProgress &m_report;
    qint64 m_lastRow;
    qint64 m_calls = 0;
    int m_shown = -1;
};

qint64 lastRowOfData1(SQLite::Database &db)
{
    return db.execAndGet("SELECT ifnull(max(rowid), 0) FROM DATA1").getInt64();
}

void fillIndex(SQLite::Database &db, Progress &progress, int part, int parts)
{
    TextIndexWriter writer(db);
    SQLite::Statement data(db, utf8(selectIndexedSources()));
    while (data.executeStep()) {
        const qint64 row = data.getColumn(0).getInt64();
        writer.write(row, [&] {
            ChemicalRecord record;
            for (std::size_t i = 0; i < kIndexedColumns.size(); ++i)
                record[kIndexedColumns[i]] = columnText(data.getColumn(static_cast<int>(i) + 1));
            return record;
        }());
        progress.reachedRow(row, part, parts);
    }
}

// Goes through DATA1 and the index side by side in row order and mends
// every entry that is missing, stray or not what DATA1 gives. Gives up,
// returning false and writing nothing, as soon as so many differ that
// making the index again is quicker (a VACUUM that numbered the rows anew).
bool mendIndex(SQLite::Database &db, Progress &progress)
{
    const qint64 rowCount = db.execAndGet("SELECT count(*) FROM DATA1").getInt64();
    const std::size_t mostToMend = static_cast<std::size_t>(std::max<qint64>(1024, rowCount / 20));
    std::vector<qint64> toMend;
    {
        SQLite::Statement data(db, utf8(selectIndexedSources()));
        SQLite::Statement held(db, "SELECT rowid, * FROM DATA1_TEXT ORDER BY rowid");
        bool moreData = data.executeStep();
        bool moreHeld = held.executeStep();
        while (moreData || moreHeld) {
            const qint64 dataRow = moreData ? data.getColumn(0).getInt64() : std::numeric_limits<qint64>::max();
            const qint64 heldRow = moreHeld ? held.getColumn(0).getInt64() : std::numeric_limits<qint64>::max();
            if (heldRow < dataRow) {
                toMend.push_back(heldRow);
                moreHeld = held.executeStep();
            } else {
                if (heldRow != dataRow || !holdsEntry(held, entryOfDataRow(data)))
                    toMend.push_back(dataRow);
                if (heldRow == dataRow)
                    moreHeld = held.executeStep();
                moreData = data.executeStep();
            }
            if (toMend.size() > mostToMend)
                return false;
            progress.reachedRow(std::min(dataRow, heldRow), 0, 2);
        }
    }
    TextIndexWriter writer(db);
    SQLite::Statement data(db, utf8(QStringLiteral("SELECT %1 FROM DATA1 WHERE rowid = ?")
                                        .arg(sqlList(columnNames(kIndexedColumns)))));
    for (qint64 row : toMend) {
        data.reset();
        data.bind(1, static_cast<std::int64_t>(row));
        if (!data.executeStep()) {
            writer.remove(row);
            continue;
        }
        ChemicalRecord record;
        for (std::size_t i = 0; i < kIndexedColumns.size(); ++i)
            record[kIndexedColumns[i]] = columnText(data.getColumn(static_cast<int>(i)));
        writer.write(row, record);
    }
    return true;
}

// A word as an FTS5 string: in double quotes, a double quote doubled, so
// that nothing in it is read as query syntax.
QString ftsString(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A LIKE pattern for any part of a value holding the word, with "\" as the
// escape character.
QString containsPattern(const QString &word)
{
    QString escaped;
    for (QChar c : word) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The trigram tokenizer finds words of three characters or more.
bool indexFinds(const QString &word)
{
    return word.toUcs4().size() >= 3;
}

// One condition: some column of the index holds the word; the pattern is
// bound to the numbered parameter.
QString anyColumnLike(int parameter)
{
    QStringList tests;
    for (const QString &name : columnNames(kIndexedColumns))
        tests << QStringLiteral("%1 LIKE ?%2 ESCAPE '\\'").arg(name).arg(parameter);
    tests << QStringLiteral("CASDigits LIKE ?%1 ESCAPE '\\'").arg(parameter)
          << QStringLiteral("ECDigits LIKE ?%1 ESCAPE '\\'").arg(parameter);
    return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

bool textIndexNeedsWork(SQLite::Database &db, bool changedLastByProgram)
{
    return !changedLastByProgram || !holdsOwnTable(db);
}

bool prepareTextIndex(SQLite::Database &db, bool changedLastByProgram, const OpenProgress &progress)
{
    if (!textIndexNeedsWork(db, changedLastByProgram))
        return false;
    Progress share(progress, lastRowOfData1(db));
    const bool mended = holdsOwnTable(db) && mendIndex(db, share);
    if (!mended) {
        makeEmptyTable(db);
        fillIndex(db, share, 1, 2);
    }
    share.done();
    return true;
}

TextIndexWriter::TextIndexWriter(SQLite::Database &db) : m_db(db)
{
    prepareStatements();
}

void TextIndexWriter::prepareStatements()
{
    m_insert = std::make_unique<SQLite::Statement>(
        m_db, utf8(QStringLiteral("INSERT INTO DATA1_TEXT (rowid, %1, CASDigits, ECDigits) VALUES (?, %2)")
                       .arg(sqlList(columnNames(kIndexedColumns)), sqlList(placeholders(kEntryWidth)))));
    m_remove = std::make_unique<SQLite::Statement>(m_db, "DELETE FROM DATA1_TEXT WHERE rowid = ?");
}

TextIndexWriter::~TextIndexWriter() = default;

void TextIndexWriter::write(qint64 row, const ChemicalRecord &record)
{
    remove(row);
    add(row, record);
}

void TextIndexWriter::add(qint64 row, const ChemicalRecord &record)
{
    const Entry entry = entryOfRecord(record);
    m_insert->tryReset();
    m_insert->bind(1, static_cast<std::int64_t>(row));
    for (std::size_t i = 0; i < entry.size(); ++i)
        m_insert->bind(static_cast<int>(i) + 2, entry[i]);
    m_insert->exec();
}

void TextIndexWriter::remove(qint64 row)
{
    m_remove->tryReset();
    m_remove->bind(1, static_cast<std::int64_t>(row));
    m_remove->exec();
}

void TextIndexWriter::clear()
{
    m_insert.reset(); // a statement on the table would keep it from being dropped
    m_remove.reset();
    makeEmptyTable(m_db);
    prepareStatements();
}

QStringList searchWords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        words << word.toCaseFolded();
    return words;
}

std::vector<qint64> rowsHoldingWords(SQLite::Database &db, const QString &text, std::size_t most)
{
    const QStringList words = searchWords(text);
    if (words.isEmpty())
        return {};
    QStringList indexed;
    QStringList shortWords;
    for (const QString &word : words)
        (indexFinds(word) ? indexed : shortWords) << word;
    QStringList conditions;
    int parameter = 1;
    if (!indexed.isEmpty())
        conditions << QStringLiteral("DATA1_TEXT MATCH ?%1").arg(parameter++);
    for (qsizetype i = 0; i < shortWords.size(); ++i)
        conditions << anyColumnLike(parameter++);
    SQLite::Statement query(db, utf8(QStringLiteral("SELECT rowid FROM DATA1_TEXT WHERE %1 ORDER BY rowid LIMIT ?%2")
                                         .arg(conditions.join(QStringLiteral(" AND ")))
                                         .arg(parameter)));
    parameter = 1;
    if (!indexed.isEmpty()) {
        QStringList phrases;
        for (const QString &word : indexed)
            phrases << ftsString(word);
        query.bind(parameter++, utf8(phrases.join(QLatin1Char(' '))));
    }
    for (const QString &word : shortWords)
        query.bind(parameter++, utf8(containsPattern(word)));
    query.bind(parameter,
               static_cast<std::int64_t>(std::min<std::size_t>(most, std::numeric_limits<std::int64_t>::max())));
    std::vector<qint64> rows;
    while (query.executeStep())
        rows.push_back(query.getColumn(0).getInt64());
    return rows;
}

std::vector<qint64> rowsOrderedBy(SQLite::Database &db, Column column, bool descending)
{
    if (std::find(kSearchColumns.begin(), kSearchColumns.end(), column) == kSearchColumns.end())
        throw RecordSetError(
            QCoreApplication::translate("vialdex::TextIndex", "The records cannot be ordered by the column %1.")
                .arg(QString::fromLatin1(columnName(column))));
    // The key table holds every column that the list shows, case folded.
    const QString name = QString::fromLatin1(columnName(column));
    const QString key = column == Column::MolWeight ? QStringLiteral("CAST(%1 AS REAL)").arg(name) : name;
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    SQLite::Statement query(db, utf8(QStringLiteral("SELECT Row FROM DATA1_FIND ORDER BY %1%2, Row%2")
                                         .arg(key, direction)));
    std::vector<qint64> rows;
    while (query.executeStep())
        rows.push_back(query.getColumn(0).getInt64());
    return rows;
}

} // namespace vialdex
