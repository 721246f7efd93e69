#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace vialdex {

// Why a database could not be copied. The detail is SQLite's own words,
// without the name of the file; the caller says which file it was.
class DatabaseCopyError : public std::runtime_error {
public:
    enum class Reason {
        NotADatabase,     // the source is not an SQLite database
        Damaged,          // SQLite reports the source damaged
        InUse,            // another program holds the source while it writes
        UnfinishedChange, // a change cut short, which cannot be undone here
        Unreadable,       // the source cannot be read for another reason
        NotWritten,       // the copy could not be written
    };
    DatabaseCopyError(Reason reason, const QString &detail);
    Reason reason() const { return m_reason; }
    QString detail() const { return QString::fromUtf8(what()); }

private:
    Reason m_reason;
};

// Called with the bytes copied so far and in all; returning false cancels
// the copy.
using DatabaseCopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Copies the committed state of the SQLite database source into target, an
// empty file, as SQLite reads the source for any program that opens it: the
// changes committed into its write-ahead log are in the copy; a change cut
// short (its writer killed before the commit, which leaves a hot journal) is
// rolled back in the source first, as SQLite does on every open, and is not
// in the copy. The copy is read in one transaction, so that it holds one
// committed state, even while another program writes the source. The copy
// uses a rollback journal (no write-ahead log), whatever the source used,
// keeps the mark of a file that the program changed last (see
// RecordSetFile.h), and is synced to disk. Returns false when the progress
// cancelled the copy.
// Throws DatabaseCopyError.
bool copyCommittedDatabase(const QString &source, const QString &target, const DatabaseCopyProgress &progress = {});

} // namespace vialdex
