#pragma once

#include "app/records/store/SideTable.h"
#include "app/structures/StructureIndex.h"
#include "app/structures/StructureQuery.h"
#include "app/structures/StructureSearch.h"
#include "app/structures/StructureSearcher.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace vialdex {
class RecordStore;
}

namespace vialdex::structures {

// The structure data beside DATA1 in Vialdex.mdb, for the structure search:
//
//   DATA1_STRUCTURE (Row INTEGER PRIMARY KEY, Smiles TEXT, Canonical TEXT,
//                    Pattern BLOB, AtomKinds INTEGER, Morgan BLOB)
//   DATA1_STRUCTURE_MOLECULE (Row INTEGER PRIMARY KEY, Molecule BLOB)
//   DATA1_STRUCTURE_GRAPH (Row INTEGER PRIMARY KEY, Graph BLOB)
//
// one row in each for each row of DATA1: the SMILES code it was made from,
// and for a code that reads, its canonical SMILES (indexed, for Exact), its
// pattern fingerprint and kinds of atom, its Morgan fingerprint (see
// StructureFacts.h), and apart, so that an open reads the fingerprints
// without them, its molecule in RDKit's binary form and its lean graph for
// substructure matches (MoleculeGraph.h), kept densely so that a search
// reads a run of candidates in one pass; NULL for a code that is empty or
// does not read (and a graph NULL too for a molecule too large for one). The table DATA1_STRUCTURE_STAMP holds the change stamp of the last commit that kept
// it (see RecordSetFile.h): when the file was written since by another
// program, or by one that did not keep this table, the next open finds the
// rows whose SMILES code differs from DATA1's, or that are missing or
// stray, and makes them again, with progress; so too the first time an older
// file is opened. Plain tables, which the sqlite3 shell reads.
//
// It also keeps what the searches read of every readable record in memory
// (StructureIndex.h) from the open on, so that a search starts at once.
class StructureTable : public SideTable, public StructureSearcher {
public:
    // The name the record store knows the table by.
    static constexpr const char *kName = "structures";

    explicit StructureTable(SQLite::Database &db);
    // Stops every search still running: they read from the file.
    ~StructureTable() override;

    // The structure table of the record set, or nullptr when it keeps none.
    static StructureTable *of(const RecordStore &records);

    bool needsWork(bool changedLastByProgram) override;
    bool prepare(bool changedLastByProgram, const OpenProgress &progress) override;
    void beginChange() override;
    void write(qint64 row, const ChemicalRecord &record) override;
    // The facts of the record's SMILES code are what is made ahead.
    std::unique_ptr<MadeAhead> makeAhead(const ChemicalRecord &record) const override;
    void writeMade(qint64 row, const ChemicalRecord &record, std::unique_ptr<MadeAhead> made) override;
    void remove(qint64 row) override;
    void clear() override;
    void beforeCommit() override;
    void committed() override;

    std::size_t readableCount() const override { return m_index->size(); }
    std::vector<qint64> exactRows(const StructureQuery &query) const override;
    // Also stops when the record set closes.
    std::shared_ptr<StructureSearch> search(StructureQuery query, StructureSearchSink sink,
                                            std::chrono::steady_clock::duration timeAllowed) override;

private:
    struct Change {
        enum class Kind { Put, Erase, Clear } kind;
        qint64 row = 0;
        MorganBits morgan{};
        std::uint64_t atomKinds = 0;
        std::string graph{};
    };

    bool hasWork(bool changedLastByProgram) const;
    bool holdsOwnTables() const;
    bool stampIsCurrent() const;
    void makeTables();
    void mend(const OpenProgress &progress);
    void storeFacts(qint64 row, const QString &smiles, const std::optional<StructureFacts> &facts);
    void loadIndex();
    void note(Change change);
    StructureIndex &indexToChange();
    void stopSearches();

    SQLite::Database &m_db;
    std::unique_ptr<SQLite::Statement> m_store;
    std::unique_ptr<SQLite::Statement> m_storeMolecule;
    std::unique_ptr<SQLite::Statement> m_storeGraph;
    std::shared_ptr<StructureIndex> m_index = std::make_shared<StructureIndex>();
    // The changes to make in memory once the transaction commits; for a
    // large import, the index is read again instead.
    std::vector<Change> m_pending;
    bool m_reloadAfterCommit = false;
    std::vector<std::weak_ptr<StructureSearch>> m_searches;
};

// Makes every record set opened from now on keep the structure table.
void registerStructureTable();

} // namespace vialdex::structures
