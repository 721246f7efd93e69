// Search by structure: the structure table kept beside DATA1 through every
// change and mended after other programs' changes, and Exact, Substructure
// and Similar searches on a small fixture of known molecules.
#include "app/records/store/RecordSet.h"
#include "app/structures/StructureTable.h"
#include "data/DatabaseBuilder.h"
#include "tests/support/MoleculeFixtures.h"
#include "tests/support/Records.h"
#include "tests/support/SearchCollector.h"
#include "tests/support/SqliteShell.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::structures;
using namespace vialdex::test;

namespace {

// Sixteen records, thirteen of them with a readable structure; the counts 3 and 13 in later tests
// rest on this.
std::vector<ChemicalRecord> fixture()
{
    // The order matters. ACETONE is row 1 and CHLOROBENZENE row 7, which changeByShellIsMended()
    // addresses by number, and tableFollowsEveryChange() edits the first record as ACETONE.
    return knownMolecules({"ACETONE", "2-BUTANONE", "ETHANOL", "ETHANOL WRITTEN BACKWARDS", "BENZENE", "BENZENE KEKULE",
                           "CHLOROBENZENE", "4-CHLOROTOLUENE", "PYRIDINE", "L-ALANINE", "D-ALANINE", "AMMONIUM ACETATE",
                           "TETRAMETHYLAMMONIUM", "NO STRUCTURE", "OPEN RING", "FIVE-BONDED CARBON"});
}

} // namespace

// Each test starts from a new database file holding the fixture, open in m_records. Most go
// through found(), which prepares a query, runs it on the structure table and turns the row
// numbers of the hits back into record names.
class TestStructureSearch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    // Null between close() and the next open(), so table(), nameOfRow() and found() may be called
    // only while the file is open.
    std::unique_ptr<RecordSet> m_records;

    void open() { m_records = std::make_unique<RecordSet>(m_path); }
    // Tests that let the sqlite3 shell at the file close it first; the open() that follows is what
    // makes or mends the structure table.
    void close() { m_records.reset(); }
    StructureTable &table() { return *StructureTable::of(*m_records); }

    QString nameOfRow(qint64 row) { return m_records->recordAtRow(row).value()[Column::Name]; }

    // For queries that must be readable: a refused one ends the whole run through qFatal, so the
    // std::get below it always finds a query. Tests of refused queries call
    // StructureQuery::prepare themselves.
    StructureQuery query(const QString &code, StructureSearchKind kind, double threshold = 0.7)
    {
        auto prepared = StructureQuery::prepare(code, kind, threshold);
        if (auto *problem = std::get_if<QString>(&prepared))
            qFatal("the query %s does not read: %s", qPrintable(code), qPrintable(*problem));
        return std::get<StructureQuery>(std::move(prepared));
    }

    // Gives both ways of searching one result type. Exact rows come back directly, with similarity
    // 1 and without regard to timeAllowed; the other kinds report through the collector, and
    // wait() returns what was gathered.
    Outcome run(const StructureQuery &prepared, std::chrono::milliseconds timeAllowed = std::chrono::seconds(30))
    {
        if (prepared.kind() == StructureSearchKind::Exact) {
            Outcome outcome;
            for (qint64 row : table().exactRows(prepared))
                outcome.hits.push_back({row, 1.0});
            return outcome;
        }
        Collector collector;
        // The search is held in a variable so that it lives until wait() has returned. Being
        // declared after the collector, it is also destroyed before the collector that its sink
        // reports to.
        const auto search = table().search(prepared, collector.sink(), timeAllowed);
        return collector.wait();
    }

    // The names of the hits, in the order found; sorted unless ranked.
    QStringList found(const QString &code, StructureSearchKind kind, double threshold = 0.7)
    {
        const Outcome outcome = run(query(code, kind, threshold));
        QStringList names;
        for (const StructureHit &hit : outcome.hits)
            names << nameOfRow(hit.row);
        // Sorting makes the result comparable with a fixed list, so expected lists must be in text
        // order, digits before letters: "4-CHLOROTOLUENE" comes before "BENZENE". For Similar the
        // order is itself under test and stays.
        if (kind != StructureSearchKind::Similar)
            names.sort();
        return names;
    }

    // The structure table as the sqlite3 shell reads it: each row's name
    // and canonical SMILES, in table order.
    QString shellView()
    {
        // The shell reads while the file is closed and before open() can mend anything, so the
        // text shows what the changes themselves left on disk.
        close();
        // A record without a row in the structure table drops out of the join, while a row whose
        // canonical SMILES is NULL shows as "-", so the two cases can be told apart.
        const auto [code, output] = sqliteShell(
            m_path, QStringLiteral("SELECT d.Name || ':' || ifnull(s.Canonical, '-') FROM DATA1 d "
                                   "JOIN DATA1_STRUCTURE s ON s.Row = d.rowid ORDER BY d.rowid"));
        open();
        // A failure comes back as text, not as an empty string, because an empty string is the
        // right answer for an emptied table.
        return code == 0 ? output.trimmed() : QStringLiteral("shell failed: ") + output;
    }

private slots:
    void initTestCase()
    {
        // Done once, before init() opens the first RecordSet.
        registerStructureTable();
        QVERIFY(m_dir.isValid());
    }

    // Qt Test calls this before each test function and each data row, so no test sees the changes
    // of another.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Vialdex.mdb"));
        // The result is ignored because there is no file yet the first time.
        QFile::remove(m_path);
        createDatabaseFile(m_path, fixture());
        open();
    }

    void cleanup() { close(); }

    void searches_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        // The kinds travel through the data table as int, and searches() casts them back.
        const auto exact = int(StructureSearchKind::Exact);
        const auto part = int(StructureSearchKind::Substructure);
        QTest::newRow("exact, another SMILES of one molecule")
            << "OCC" << exact << QStringList{"ETHANOL", "ETHANOL WRITTEN BACKWARDS"};
        QTest::newRow("exact, aromatic and Kekule forms")
            << "C1=CC=CC=C1" << exact << QStringList{"BENZENE", "BENZENE KEKULE"};
        QTest::newRow("exact, one stereoisomer") << "N[C@@H](C)C(=O)O" << exact << QStringList{"L-ALANINE"};
        // An exact search compares stereochemistry too: alanine without a stated centre equals
        // neither the L nor the D record.
        QTest::newRow("exact, stereo not given") << "CC(N)C(=O)O" << exact << QStringList{};
        QTest::newRow("exact, charged") << "C[N+](C)(C)C" << exact << QStringList{"TETRAMETHYLAMMONIUM"};
        QTest::newRow("exact, salt in another order")
            << "CC([O-])=O.[NH4+]" << exact << QStringList{"AMMONIUM ACETATE"};
        QTest::newRow("substructure, ring with substituent")
            << "c1ccccc1Cl" << part << QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE"};
        QTest::newRow("substructure, benzene ring in either form")
            << "c1ccccc1" << part << QStringList{"4-CHLOROTOLUENE", "BENZENE", "BENZENE KEKULE", "CHLOROBENZENE"};
        QTest::newRow("substructure, heteroaromatic") << "n1ccccc1" << part << QStringList{"PYRIDINE"};
        // The comma means either, an aliphatic or an aromatic charged nitrogen. Neutral pyridine
        // and the alanines stay out.
        QTest::newRow("substructure, charged group SMARTS")
            << "[N+,n+]" << part << QStringList{"AMMONIUM ACETATE", "TETRAMETHYLAMMONIUM"};
        QTest::newRow("substructure, carboxylate") << "C(=O)[O-]" << part << QStringList{"AMMONIUM ACETATE"};
        // Both further neighbours of the carbonyl carbon must be carbon, which rules out the acids
        // and the acetate, where one of them is oxygen.
        QTest::newRow("substructure, ketone")
            << "[CX3](=O)([#6])[#6]" << part << QStringList{"2-BUTANONE", "ACETONE"};
        QTest::newRow("substructure, absent") << "Br" << part << QStringList{};
        QTest::newRow("substructure, one atom, absent") << "[Se]" << part << QStringList{};
        // X counts hydrogens among the connections, so the ammonium ion with its four hydrogens
        // matches as well as the nitrogen with four methyl groups.
        QTest::newRow("substructure, one charged atom")
            << "[NX4+]" << part << QStringList{"AMMONIUM ACETATE", "TETRAMETHYLAMMONIUM"};
        QTest::newRow("substructure, one anion") << "[O-]" << part << QStringList{"AMMONIUM ACETATE"};
        // The hydrogen is a condition on the oxygen, so the acetate, whose oxygens carry none, is
        // not found.
        QTest::newRow("substructure, hydrogens asked for")
            << "C(=O)[OH]" << part << QStringList{"D-ALANINE", "L-ALANINE"};
        QTest::newRow("substructure, a charge ruled out")
            << "[#7;!+]" << part << QStringList{"D-ALANINE", "L-ALANINE", "PYRIDINE"};
        QTest::newRow("substructure, either of two elements")
            << "[Cl,Br]" << part << QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE"};
        QTest::newRow("substructure, aromatic nitrogen") << "n" << part << QStringList{"PYRIDINE"};
        // Ammonium acetate has both a methyl group and a charged nitrogen, but in separate ions
        // with no bond between them, so it must not match.
        QTest::newRow("substructure, aliphatic carbon only")
            << "[CH3][N+]" << part << QStringList{"TETRAMETHYLAMMONIUM"};
    }

    void searches()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QCOMPARE(found(code, StructureSearchKind(kind)), names);
    }

    // A query that the lean graphs answer gives on them what RDKit gives on
    // the stored molecule, for each molecule of a varied set; one that asks
    // more than they tell rules out on them only molecules that RDKit rules
    // out, and leaves the others to RDKit.
    void graphMatchesAgreeWithRdkit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("onGraphs");
        // These ask only about such things as element, charge, aromaticity, hydrogens,
        // connections, ring membership and bond kind, and must be decided without RDKit.
        for (const char *code :
             {"c1ccccc1Cl", "C(=O)[OH]", "c1ccncc1", "[NX4+]", "[Se]", "[se]", "[#7;R]~[!C;D2,x2]", "C-,=C", "C@C",
              "C!@C", "[R2]", "[R0;O]", "[x3]", "[N+](=O)[O-]", "*~*~*", "c:c", "[H]", "[h1]", "[CH3]", "[X4;!+0]",
              "[D3]", "[!#6;!#1]", "c1ccc2ccccc2c1", "C1CC1", "C/C=C/C", "[C;H0;+0]", "[O-,N+]", "C#N"})
            QTest::newRow(code) << code << true;
        // These contain a nested pattern, a ring size, a valence or an isotope, and for them
        // matchesOnGraphs() must be false.
        for (const char *code : {"[$(C=O)]", "[r6]", "[v4]", "[13C]", "[!r6;#6]", "[N;!$(N=O)]", "C!:[!v3;!O]"})
            QTest::newRow(code) << code << false;
    }

    void graphMatchesAgreeWithRdkit()
    {
        QFETCH(QString, code);
        QFETCH(bool, onGraphs);
        const StructureQuery prepared = query(code, StructureSearchKind::Substructure);
        QCOMPARE(prepared.matchesOnGraphs(), onGraphs);
        QStringList codes;
        for (const ChemicalRecord &record : fixture())
            codes << record[Column::SMILES];
        // Adds what the fixture lacks: fused, bridged and cage rings, explicit hydrogen and
        // deuterium, charged aromatic nitrogen, a nitro group, double-bond stereo, and selenium
        // both in and out of an aromatic ring.
        codes << "c1ccc2ccccc2c1" << "C1CC2CCC1C2" << "[2H]C([2H])([2H])O" << "[H][H]" << "c1cc[n+](C)cc1"
              << "O=[N+]([O-])c1ccccc1" << "C/C=C/C(=O)[O-].[Na+]" << "OC(=O)c1ccc(Cl)cc1" << "c1cc[se]c1"
              << "CC[Se]C" << "C[NH3+]" << "C1CC1" << "C#N" << "C12C3C4C1C5C2C3C45";
        for (const QString &smiles : codes) {
            const std::optional<StructureFacts> facts = structureFactsOf(smiles);
            if (!facts)
                continue;
            // An empty graph stands for a molecule that the lean form cannot hold, as in
            // moleculeBeyondGraphIsMatched(), and would leave nothing to compare here.
            QVERIFY2(!facts->graph.empty(), qPrintable(smiles));
            // No value means undecided, which is allowed only when the query is not answered on
            // graphs. A value, either way, must equal RDKit's answer.
            const std::optional<bool> onGraph = prepared.matchesGraph(facts->graph, [] { return true; });
            if (onGraph)
                QVERIFY2(*onGraph == prepared.matches(facts->molecule), qPrintable(smiles));
            else
                QVERIFY2(!onGraphs, qPrintable(smiles));
        }
    }

    // A molecule with more bonds than a lean graph holds is matched on its
    // stored form.
    void moleculeBeyondGraphIsMatched()
    {
        // Sixty three-membered rings in a row and a tail of 20 carbons make 60 * 3 + 20 = 200
        // atoms. A chain of 200 atoms has 199 bonds and each ring closure adds one, giving 259
        // bonds.
        QString ladder;
        for (int i = 0; i < 60; ++i)
            ladder += QStringLiteral("C1CC1");
        ladder += QString(20, QLatin1Char('C'));
        const std::optional<StructureFacts> facts = structureFactsOf(ladder);
        QVERIFY(facts);
        QVERIFY(facts->graph.empty());
        m_records->addRecords({molecule("CYCLOPROPANE CHAIN", ladder)}, 1000);
        // No fixture molecule has a three-membered ring, so the one hit must be the molecule with
        // the empty graph.
        QCOMPARE(found("C1CC1", StructureSearchKind::Substructure), QStringList{"CYCLOPROPANE CHAIN"});
    }

    // Highest similarity first; the molecule itself at 1.
    void similarRanksByTanimoto()
    {
        // The low threshold lets weaker matches in, so that there is an order to check.
        const Outcome outcome = run(query("c1ccccc1Cl", StructureSearchKind::Similar, 0.2));
        QVERIFY(outcome.hits.size() >= 3);
        QCOMPARE(nameOfRow(outcome.hits[0].row), QStringLiteral("CHLOROBENZENE"));
        QCOMPARE(outcome.hits[0].similarity, 1.0);
        QCOMPARE(nameOfRow(outcome.hits[1].row), QStringLiteral("4-CHLOROTOLUENE"));
        for (std::size_t i = 1; i < outcome.hits.size(); ++i)
            QVERIFY(outcome.hits[i - 1].similarity >= outcome.hits[i].similarity);
        // The hits were just shown to fall in similarity, so checking the last one covers them
        // all.
        QVERIFY(outcome.hits.back().similarity >= 0.2);
        QCOMPARE(found("CC(C)=O", StructureSearchKind::Similar, 1.0), QStringList{"ACETONE"});
    }

    void recordsWithoutReadableStructureAreCounted()
    {
        // 16 records less 13 readable ones leaves NO STRUCTURE, OPEN RING and FIVE-BONDED CARBON.
        // The cast keeps the subtraction signed.
        QCOMPARE(m_records->RecordCount() - int(table().readableCount()), 3);
        QCOMPARE(found("C", StructureSearchKind::Substructure).contains("FIVE-BONDED CARBON"), false);
    }

    void unreadableQueriesSayWhy_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "  " << int(StructureSearchKind::Exact) << "Type a SMILES code to search for.";
        QTest::newRow("not SMILES") << "C1CC" << int(StructureSearchKind::Similar)
                                    << "The query is not a SMILES code that RDKit can read.";
        // The text is well-formed SMILES, but an uncharged nitrogen with four carbons breaks the
        // valence rules, and RDKit refuses it at that step.
        QTest::newRow("bad valence") << "CN(C)(C)C" << int(StructureSearchKind::Exact)
                                     << "The query is not a SMILES code that RDKit can read.";
        QTest::newRow("not SMARTS") << "[C" << int(StructureSearchKind::Substructure)
                                    << "The query is neither SMARTS nor SMILES that RDKit can read.";
        QTest::newRow("too long") << QString(1001, 'C') << int(StructureSearchKind::Substructure)
                                  << "The SMILES code has more than 1000 characters.";
        // 300 characters pass the limit of 1000, so only the limit on atoms can refuse this one;
        // the row above is one character over the other limit.
        QTest::newRow("too many atoms") << QString(300, 'C') << int(StructureSearchKind::Exact)
                                        << "The SMILES code has more than 250 atoms.";
    }

    void unreadableQueriesSayWhy()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QString, problem);
        const auto prepared = StructureQuery::prepare(code, StructureSearchKind(kind));
        QVERIFY(std::holds_alternative<QString>(prepared));
        QCOMPARE(std::get<QString>(prepared), problem);
    }

    // A query costly to match on every candidate stops at its deadline and
    // says so; one stopped says so too.
    void searchesStopInTime()
    {
        const StructureQuery costly = query(QStringLiteral("[$([#6]~[#6]~[#6]~[#6]~[#6]~[#6])]"),
                                            StructureSearchKind::Substructure);
        // With no time allowed the deadline has passed at the start, so the outcome does not
        // depend on the speed of the machine. The casts to int let a failed comparison print its
        // values.
        QCOMPARE(int(run(costly, std::chrono::milliseconds(0)).end), int(SearchEnd::TimedOut));
        Collector collector;
        auto search = table().search(costly, collector.sink(), std::chrono::seconds(30));
        search->stop();
        const SearchEnd end = collector.wait().end;
        // Both ends are right, because the search may get through the small fixture before stop()
        // reaches it.
        QVERIFY(end == SearchEnd::Stopped || end == SearchEnd::Finished);
    }

    // A ring query on a long row of fused rings, which holds no ring of its
    // size, has more paths to try than any search could: the match itself
    // stops at the deadline, and when stopped.
    void longMatchStopsInTime()
    {
        // Builds twenty six-membered rings fused in a line, 82 carbons in all: the first half
        // opens closures 1, 2 and %10 to %27, and the second closes them in reverse. The rings in
        // such a row have 4k + 2 atoms for k fused hexagons, so 58 for 14 and 62 for 15, but never
        // 60.
        QString acene = QStringLiteral("c1ccc2");
        for (int ring = 10; ring < 28; ++ring) // ring closures %10 to %27
            acene += QStringLiteral("cc%") + QString::number(ring);
        acene += QStringLiteral("cccc");
        for (int ring = 27; ring >= 10; --ring)
            acene += QStringLiteral("c%") + QString::number(ring) + QStringLiteral("c");
        acene += QStringLiteral("c2c1");
        QVERIFY(structureFactsOf(acene));
        m_records->addRecords({molecule("ICOSACENE", acene)}, 1000);
        // One atom, 59 more and a closing bond make a ring of 60 atoms of any element with any
        // bonds.
        const StructureQuery ring60 =
            query(QStringLiteral("*1") + QStringLiteral("~*").repeated(59) + QStringLiteral("~1"),
                  StructureSearchKind::Substructure);
        // Makes sure that the lean graph matcher is what has to stop here, not RDKit.
        QVERIFY(ring60.matchesOnGraphs());
        QCOMPARE(int(run(ring60, std::chrono::milliseconds(300)).end), int(SearchEnd::TimedOut));
        Collector collector;
        // Ten minutes allowed, so that the deadline cannot be what ends this search.
        auto search = table().search(ring60, collector.sink(), std::chrono::minutes(10));
        // Gives the match time to get under way; the run above showed it still busy after 300 ms.
        // That is why only Stopped is accepted below, unlike in searchesStopInTime().
        QTest::qWait(300);
        search->stop();
        QCOMPARE(int(collector.wait().end), int(SearchEnd::Stopped));
    }

    // New, Edit, Delete and Clear keep the table, in the file and in memory.
    void tableFollowsEveryChange()
    {
        m_records->AddNew();
        m_records->setValue(Column::Name, QStringLiteral("BROMOBENZENE"));
        m_records->setValue(Column::SMILES, QStringLiteral("Brc1ccccc1"));
        m_records->Update();
        QCOMPARE(found("Br", StructureSearchKind::Substructure), QStringList{"BROMOBENZENE"});

        // The first record is ACETONE. Its new structure must be found and its old one must be
        // gone, hence the two searches after the update.
        m_records->MoveFirst();
        m_records->Edit();
        m_records->setValue(Column::SMILES, QStringLiteral("CC(C)Br"));
        m_records->Update();
        QCOMPARE(found("Br", StructureSearchKind::Substructure), (QStringList{"ACETONE", "BROMOBENZENE"}));
        QCOMPARE(found("CC(C)=O", StructureSearchKind::Exact), QStringList{});

        // The last record is the BROMOBENZENE added above.
        m_records->MoveLast();
        m_records->Delete();
        QCOMPARE(found("Br", StructureSearchKind::Substructure), QStringList{"ACETONE"});
        QVERIFY(shellView().startsWith(QStringLiteral("ACETONE:CC(C)Br\n2-BUTANONE:CCC(C)=O")));

        m_records->addRecords({molecule("IODOMETHANE", "CI")}, 1000);
        QCOMPARE(found("I", StructureSearchKind::Substructure), QStringList{"IODOMETHANE"});

        m_records->DeleteAll();
        // Carbon was in every readable fixture molecule, so a leftover entry would show up here.
        QCOMPARE(found("C", StructureSearchKind::Substructure), QStringList{});
        QCOMPARE(table().readableCount(), std::size_t{0});
        QCOMPARE(shellView(), QString());
    }

    // An import of many records in one transaction: the searches find them
    // once it is stored, and nothing of a cancelled one.
    void largeImportIsSearched()
    {
        std::vector<ChemicalRecord> many;
        // Every thousandth salt is an iodide, 70 of them among 70000, spread over the whole
        // import.
        for (int i = 0; i < 70000; ++i)
            many.push_back(molecule(QStringLiteral("SALT %1").arg(i), i % 1000 == 0 ? "[K+].[I-]" : "[Na+].[Cl-]"));
        // The progress callback returns false once 69000 records are done, which cancels the
        // import late, when most of it has been handled. addRecords() then returns false, and none
        // of the iodides may be found.
        QVERIFY(!m_records->addRecords(many, 100000, [](qint64 done) { return done < 69000; }));
        QCOMPARE(found("[I-]", StructureSearchKind::Substructure), QStringList{});
        QVERIFY(m_records->addRecords(many, 100000));
        QStringList iodides; // each with its own record, whichever batch its structure was read in
        for (int i = 0; i < 70000; i += 1000)
            iodides << QStringLiteral("SALT %1").arg(i);
        // found() sorts by text, which puts "SALT 10000" before "SALT 2000", so the expected names
        // need the same order.
        iodides.sort();
        QCOMPARE(found("[I-]", StructureSearchKind::Substructure), iodides);
        QCOMPARE(table().readableCount(), std::size_t{70000 + 13});
    }

    // A change by the sqlite3 shell is found at the next open and mended.
    void changeByShellIsMended()
    {
        close();
        // Five kinds of mismatch at once: a changed SMILES, a deleted record, a new record, a
        // missing structure row for ACETONE (row 1), and a missing molecule row for CHLOROBENZENE
        // (row 7). The searches after open() check each of them.
        const auto [code, output] = sqliteShell(
            m_path, QStringLiteral("UPDATE DATA1 SET SMILES = 'CCBr' WHERE Name = 'ETHANOL';"
                                   "DELETE FROM DATA1 WHERE Name = 'BENZENE';"
                                   "INSERT INTO DATA1 (Name, SMILES) VALUES ('IODOETHANE', 'CCI');"
                                   "DELETE FROM DATA1_STRUCTURE WHERE Row = 1;"
                                   "DELETE FROM DATA1_STRUCTURE_MOLECULE WHERE Row = 7;"));
        QCOMPARE(code, 0);
        QVERIFY2(output.isEmpty(), qPrintable(output));
        open();
        // The fixture has no bromine or iodine, so both hits come from the shell's changes.
        QCOMPARE(found("[Br,I]", StructureSearchKind::Substructure), (QStringList{"ETHANOL", "IODOETHANE"}));
        QCOMPARE(found("c1ccccc1", StructureSearchKind::Exact), QStringList{"BENZENE KEKULE"});
        QCOMPARE(found("CC(C)=O", StructureSearchKind::Exact), QStringList{"ACETONE"});
        QCOMPARE(found("Cl", StructureSearchKind::Substructure), (QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE"}));
    }

    // The first open of a file of many records without the table builds it
    // with progress.
    void firstBuildShowsProgress()
    {
        close();
        std::vector<ChemicalRecord> many;
        for (int i = 0; i < 3000; ++i)
            many.push_back(molecule(QStringLiteral("CHLORIDE %1").arg(i), "[Na+].[Cl-]"));
        createDatabaseFile(m_path, many);
        QCOMPARE(sqliteShell(m_path, QStringLiteral("DROP TABLE DATA1_STRUCTURE;")).first, 0);
        std::vector<int> shares;
        // The callback gathers the percentages while the constructor builds the table, so they are
        // complete once it returns.
        m_records = std::make_unique<RecordSet>(m_path, RecordSource::Table,
                                                [&shares](int percent) { shares.push_back(percent); });
        // More than one report, so progress was shown on the way and not just at the end. The
        // reports may repeat a percentage but not fall back.
        QVERIFY(shares.size() > 1);
        QCOMPARE(shares.back(), 100);
        QVERIFY(std::is_sorted(shares.begin(), shares.end()));
        QCOMPARE(table().readableCount(), std::size_t{3000});
    }

    // A file whose structure table was dropped by hand, or never made (an
    // older file, or another database chosen), gets one at the open.
    void missingTableIsMade()
    {
        close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("DROP TABLE DATA1_STRUCTURE;")).first, 0);
        open();
        QCOMPARE(found("Cl", StructureSearchKind::Substructure), (QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE"}));
        const QString other = m_dir.filePath(QStringLiteral("Other.mdb"));
        createDatabaseFile(other, {molecule("WATER", "O")});
        // The new file is opened before the old RecordSet is destroyed, so for a moment both are
        // open.
        m_records = std::make_unique<RecordSet>(other);
        QCOMPARE(found("[OH2]", StructureSearchKind::Substructure), QStringList{"WATER"});
    }
};

// The tests need an event loop but no windows, so a main without a GUI is enough. The .moc file is
// included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStructureSearch)
#include "test_structure_search.moc"
