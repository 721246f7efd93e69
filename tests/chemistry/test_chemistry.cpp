// The chemistry of SMILES codes, without a window: formula and weight against
// the sample chemicals and a table of hard cases, the drawn structure, the
// limits and the time bound, the written formula and weight, GIF files.
#include "app/chemistry/Agreement.h"
#include "app/chemistry/BoundedWork.h"
#include "app/chemistry/Formula.h"
#include "app/chemistry/GifEncoder.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/chemistry/StructureFiles.h"
#include "data/DatabaseBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <future>

using namespace vialdex;
using namespace vialdex::chemistry;

// Makes the enum usable as a test data column, as codesThatAreNotRead_data needs; the macro has to
// stand outside every namespace.
Q_DECLARE_METATYPE(vialdex::chemistry::SmilesReading)

namespace {

// The picture box's inner size at 96 dots an inch.
const QSize kBoxSize(343, 255);

// Zero means a blank picture, but a null image gives zero too. Grey edge pixels count, and so
// would transparent ones, since qRgb is fully opaque.
int countNotWhite(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

QString repeated(const QString &unit, int times) { return unit.repeated(times); }

// Decodes with Qt's reader, so the encoder is checked by code other than its own. QImageReader
// opens the buffer itself; bytes it cannot decode give a null image, which the callers notice by
// its size or by isNull.
QImage fromGif(const QByteArray &gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

} // namespace

// Checks reading, drawing, limits, comparison and saving, mostly through one shared
// SmilesChemistry. Tests that need other settings or an empty store of pictures make their own. A
// slot with a partner ending in _data runs once for each row of it, and QFETCH takes the columns
// by name, so names and types must match in both.
class TestChemistry : public QObject {
    Q_OBJECT

    SmilesChemistry m_chemistry;

private slots:
    // Every shipped chemical: the SMILES gives the stored formula exactly
    // (Hill order) and the stored weight, and draws.
    void sampleChemicalsAgreeWithTheirSmiles()
    {
        const std::vector<ChemicalRecord> records = readRecordsTsv(QStringLiteral(VIALDEX_SAMPLE_TSV));
        // Without this, an empty or shortened sample file would let the loop pass having checked
        // little or nothing.
        QVERIFY(records.size() >= 80);
        for (const ChemicalRecord &r : records) {
            const QString name = r[Column::Name];
            const SmilesResult result = m_chemistry.read(r[Column::SMILES]);
            QVERIFY2(result.reading == SmilesReading::Read, qPrintable(name));
            QCOMPARE(result.facts.formula, r[Column::MolFormula]);
            QVERIFY2(chemistry::sameWeight(r[Column::MolWeight], result.facts.weight),
                     qPrintable(name + QStringLiteral(": ") + weightText(result.facts.weight)));
            // The same record goes through agreementWith as well, so that it is held to real data
            // and not only to the hand-made rows of agreement_data.
            const Agreement agreement = agreementWith(result.facts, r[Column::MolFormula], r[Column::MolWeight]);
            QVERIFY(agreement.formulaAgrees && agreement.weightAgrees);
            QVERIFY2(countNotWhite(m_chemistry.picture(r[Column::SMILES], kBoxSize, Caption::None)) > 0,
                     qPrintable(name));
        }
    }

    // The pictures of every sample chemical are kept at once: showing a
    // record again gives the very picture drawn before, not a new drawing.
    void whatWasDrawnIsKept()
    {
        // A fresh object, so pictures from other tests neither take room nor are found already
        // drawn. cacheKey tells drawings apart: copies of one QImage share it, while a new drawing
        // gets another key even if its pixels are equal.
        SmilesChemistry chemistry;
        const std::vector<ChemicalRecord> records = readRecordsTsv(QStringLiteral(VIALDEX_SAMPLE_TSV));
        std::vector<qint64> drawn;
        for (const ChemicalRecord &r : records)
            drawn.push_back(chemistry.picture(r[Column::SMILES], kBoxSize, Caption::DrawnFromSmiles).cacheKey());
        // Asking again starts only after the whole list has been drawn, so a store too small for
        // all the pictures would show up as a changed key.
        for (std::size_t i = 0; i < records.size(); ++i)
            QCOMPARE(chemistry.picture(records[i][Column::SMILES], kBoxSize, Caption::DrawnFromSmiles).cacheKey(),
                     drawn[i]);
    }

    void formulaAndWeight_data()
    {
        // Formulas are in Hill order: with carbon, C then H then the rest by alphabet; without
        // carbon, all by alphabet, which is why sodium chloride is ClNa. A net charge comes last,
        // as a bare sign for one and with its number for more, as in O4S-2.
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("weight");

        QTest::newRow("aromatic") << "c1ccccc1" << "C6H6" << "78.11";
        QTest::newRow("salt of two ions") << "[Na+].[Cl-]" << "ClNa" << "58.44";
        QTest::newRow("salt of three fragments") << "[Na+].[Na+].[O-]C(=O)C([O-])=O" << "C2Na2O4" << "134.00";
        QTest::newRow("cation") << "[NH4+]" << "H4N+" << "18.04";
        QTest::newRow("anion") << "CC(=O)[O-]" << "C2H3O2-" << "59.04";
        QTest::newRow("charge of two") << "[O-]S(=O)(=O)[O-]" << "O4S-2" << "96.06";
        QTest::newRow("metal ion") << "[Ca+2]" << "Ca+2" << "40.08";
        // The charges +1 and -1 add up to zero, so the formula carries no sign.
        QTest::newRow("zwitterion is neutral") << "[NH3+]CC([O-])=O" << "C2H5NO2" << "75.07";
        // Five waters add H10 and O5 to CuO4S, giving O9. Hydrogen stands after Cu here because
        // there is no carbon to put it in second place.
        QTest::newRow("hydrate as fragments, Hill order without carbon")
            << "[Cu+2].[O-]S([O-])(=O)=O.O.O.O.O.O" << "CuH10O9S" << "249.68";
        QTest::newRow("hydrate of an acid") << "CC(=O)O.O" << "C2H6O3" << "78.07";
        // Isotopes keep the plain symbol of the element but count with their own mass: 2 * 2.014 +
        // 15.999 = 20.027, written 20.03.
        QTest::newRow("heavy water") << "[2H]O[2H]" << "H2O" << "20.03";
        // One carbon counts 13.003 and the other the average 12.011; with 4 * 1.008 and 2 * 15.999
        // that makes 61.044.
        QTest::newRow("carbon 13") << "[13CH3]C(=O)O" << "C2H4O2" << "61.04";
        QTest::newRow("trans double bond") << "F/C=C/F" << "C2H2F2" << "64.03";
        QTest::newRow("stereo centre") << "N[C@@H](C)C(=O)O" << "C3H7NO2" << "89.09";
        QTest::newRow("ferrocene") << "[CH-]1C=CC=C1.[CH-]1C=CC=C1.[Fe+2]" << "C10H10Fe" << "186.03";
        QTest::newRow("dimethylmercury") << "C[Hg]C" << "C2H6Hg" << "230.66";
        QTest::newRow("Grignard reagent") << "C[Mg]Br" << "CH3BrMg" << "119.24";
        QTest::newRow("cisplatin") << "N.N.Cl[Pt]Cl" << "Cl2H6N2Pt" << "300.05";
        QTest::newRow("blanks around the code") << "  CCO \n" << "C2H6O" << "46.07";
    }

    // What the SMILES gives, and that each of these draws.
    void formulaAndWeight()
    {
        QFETCH(QString, smiles);
        QFETCH(QString, formula);
        QFETCH(QString, weight);

        const SmilesResult result = m_chemistry.read(smiles);
        QCOMPARE(result.reading, SmilesReading::Read);
        QCOMPARE(result.facts.formula, formula);
        QCOMPARE(weightText(result.facts.weight), weight);
        // problem is the text for the user, so a code that was read must leave it empty.
        QVERIFY(result.problem.isEmpty());

        const QImage picture = m_chemistry.picture(smiles, kBoxSize, Caption::None);
        // The picture has exactly the size asked for, whatever the shape of the molecule; the
        // pixel count then tells a drawing from a blank sheet.
        QCOMPARE(picture.size(), kBoxSize);
        QVERIFY(countNotWhite(picture) > 0);
    }

    void codesThatAreNotRead_data()
    {
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<SmilesReading>("reading");
        QTest::addColumn<QString>("problem");

        // Broken syntax and impossible chemistry share one outcome and one text; the rows below
        // cover both.
        const QString notAMolecule = QStringLiteral("The SMILES code does not describe a molecule.");
        QTest::newRow("empty") << "" << SmilesReading::Empty << "There is no SMILES code.";
        QTest::newRow("blanks") << "  \n" << SmilesReading::Empty << "There is no SMILES code.";
        QTest::newRow("words") << "benzene" << SmilesReading::NotRead << notAMolecule;
        QTest::newRow("ring left open") << "C1CC" << SmilesReading::NotRead << notAMolecule;
        QTest::newRow("branch left open") << "CC(C" << SmilesReading::NotRead << notAMolecule;
        QTest::newRow("bracket left open") << "[Na+" << SmilesReading::NotRead << notAMolecule;
        // The syntax is in order, but the neutral nitrogen has five bonds.
        QTest::newRow("five-valent nitrogen") << "CN(C)(C)(C)C" << SmilesReading::NotRead << notAMolecule;
        // Five aromatic carbons with one hydrogen each cannot be paired off into double bonds,
        // since one is always left over.
        QTest::newRow("aromatic ring that cannot be") << "c1cccc1" << SmilesReading::NotRead << notAMolecule;
        // This is also more than 250 atoms; the expected text shows that the length is reported
        // first.
        QTest::newRow("1001 characters") << repeated(QStringLiteral("C"), 1001) << SmilesReading::TooLarge
                                         << "The SMILES code has more than 1000 characters.";
        QTest::newRow("251 atoms") << repeated(QStringLiteral("C"), 251) << SmilesReading::TooLarge
                                   << "The SMILES code has more than 250 atoms.";
        // Each unit has 5 characters and 3 atoms, so 200 of them fill the 1000 characters exactly
        // and hold 600 atoms. The ring limit is passed as well, but the atoms are reported first.
        QTest::newRow("200 rings") << repeated(QStringLiteral("C1CC1"), 200).left(1000) << SmilesReading::TooLarge
                                   << "The SMILES code has more than 250 atoms.";
        // Two labels on each of 61 atoms make 122 labels, or 61 pairs, in 62 atoms and 428
        // characters, so of those three limits only the one on rings is passed.
        QTest::newRow("61 rings in few atoms") << "C" + repeated(QStringLiteral("%10%11C"), 61).left(600)
                                               << SmilesReading::TooLarge << "The SMILES code has more than 60 rings.";
        // Only 66 atoms and 196 characters, so that the depth alone is too large.
        QTest::newRow("branches 65 deep")
            << repeated(QStringLiteral("C("), 65) + "C" + repeated(QStringLiteral(")"), 65) << SmilesReading::TooLarge
            << "The SMILES code has branches nested more than 64 deep.";
    }

    // Nothing is drawn for them, and the reason is one for the user.
    void codesThatAreNotRead()
    {
        QFETCH(QString, smiles);
        QFETCH(SmilesReading, reading);
        QFETCH(QString, problem);

        const SmilesResult result = m_chemistry.read(smiles);
        QCOMPARE(result.reading, reading);
        QCOMPARE(result.problem, problem);
        // A caption is asked for on purpose: a blank sheet with only the caption on it would
        // wrongly say that something was drawn.
        QVERIFY(m_chemistry.picture(smiles, kBoxSize, Caption::DrawnFromSmiles).isNull());
    }

    void limitsCountWhatIsWritten_data()
    {
        // These rows go to beyondLimits alone and are never read as molecules, so they need not
        // make chemical sense, as the chain of chlorines does not. Most sit exactly on a limit,
        // where counting one symbol too many would fail.
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<bool>("within");

        QTest::newRow("250 atoms") << repeated(QStringLiteral("C"), 250) << true;
        // 500 letters but 250 atoms: counting the C and the l apart would pass the limit.
        QTest::newRow("two-letter atoms count once") << repeated(QStringLiteral("Cl"), 250) << true;
        QTest::newRow("bracket atom counts once") << "[13CH3]" + repeated(QStringLiteral("C"), 249) << true;
        // A blank ends the code, so the 300 letters after it are a name and not atoms.
        QTest::newRow("name after the code is not counted") << "CCO " + repeated(QStringLiteral("C"), 300) << true;
        // Neighbouring digits are separate labels: "11" closes ring 1 and opens a new ring 1. The
        // 120 digits thus make 60 rings.
        QTest::newRow("60 rings") << "C" + repeated(QStringLiteral("1C1"), 60) << true;
        // The parentheses belong to the label 100 and open no branch; its two uses make one ring.
        QTest::newRow("%(n) labels") << "C%(100)CC%(100)" << true;
        QTest::newRow("64 deep") << repeated(QStringLiteral("C("), 64) + "C" + repeated(QStringLiteral(")"), 64)
                                 << true;
        // The reverse case: a parenthesis after the two digits of %10 does open a branch.
        QTest::newRow("%nn followed by a branch") << "C%10(C)C%10" << true;
    }

    void limitsCountWhatIsWritten()
    {
        QFETCH(QString, smiles);
        QFETCH(bool, within);
        // beyondLimits returns the reason when a limit is passed and nothing otherwise, so a value
        // must be there exactly when the row is not within the limits.
        const std::optional<QString> why = beyondLimits(smiles);
        QVERIFY2(why.has_value() != within, qPrintable(why.value_or(QString())));
    }

    // A code within generous limits that RDKit needs long for: the answer
    // comes at the deadline, the code is given up, and asking again gives
    // up at once with the same outcome.
    void slowCodeIsGivenUp()
    {
        SmilesChemistry::Settings settings;
        // The limits are raised because 600 atoms would otherwise be refused as TooLarge before
        // any time was spent.
        settings.limits = {100000, 100000, 100000, 100000};
        settings.timeAllowed = std::chrono::milliseconds(1);
        SmilesChemistry chemistry(settings);
        const QString chain = repeated(QStringLiteral("C"), 600); // a third of a second for RDKit

        const SmilesResult result = chemistry.read(chain);
        QCOMPARE(result.reading, SmilesReading::TooSlow);
        QCOMPARE(result.problem, QStringLiteral("Reading the SMILES code took too long."));
        QCOMPARE(chemistry.read(chain).reading, SmilesReading::TooSlow);
        QVERIFY(chemistry.picture(chain, kBoxSize, Caption::DrawnFromSmiles).isNull());
        // At most one and not exactly one: the work left running may have ended by now.
        QVERIFY(chemistry.overrunning() <= 1); // asked three times, RDKit started once
    }

    void captionInTheCorner()
    {
        const QImage plain = m_chemistry.picture(QStringLiteral("CCO"), kBoxSize, Caption::None);
        const QImage captioned = m_chemistry.picture(QStringLiteral("CCO"), kBoxSize, Caption::DrawnFromSmiles);
        QCOMPARE(captioned.size(), kBoxSize);
        // The caption is painted over the finished drawing and changes nothing else, so adding it
        // by hand must give the same pixels.
        QCOMPARE(captioned, withCaption(plain, kDrawnCaption));
        // With integer division this is x 228, y 235, 114 wide and 20 high, at the lower right.
        // The plain picture must be blank there, or the second check could be satisfied by the
        // molecule instead of the caption.
        const QRect corner(kBoxSize.width() * 2 / 3, kBoxSize.height() - 20, kBoxSize.width() / 3, 20);
        QCOMPARE(countNotWhite(plain.copy(corner)), 0);
        QVERIFY(countNotWhite(captioned.copy(corner)) > 0);
        QCOMPARE(kDrawnCaption, QStringLiteral("Drawn from the SMILES"));
    }

    void drawingFitsTheSize()
    {
        const QImage wide = m_chemistry.picture(QStringLiteral("CCCCCCCCCC"), QSize(400, 100), Caption::None);
        QCOMPARE(wide.size(), QSize(400, 100));
        // A size without area gives a null image.
        QVERIFY(m_chemistry.picture(QStringLiteral("CCO"), QSize(0, 0), Caption::None).isNull());
    }

    void boundedWorkGivesTheResultInTime()
    {
        BoundedWork work;
        // The deadline is an hour away so that a slow machine cannot turn this into an overrun;
        // the call returns as soon as the work is done.
        const auto result = work.run<int>([] { return 42; }, BoundedWork::Clock::now() + std::chrono::hours(1));
        QCOMPARE(result, std::optional<int>(42));
        QCOMPARE(work.overrunning(), std::size_t(0));
    }

    void boundedWorkThatThrowsGivesNothing()
    {
        BoundedWork work;
        // The exception stays inside run, and the caller sees the same empty result as for work
        // that ran out of time. With an hour allowed, time cannot be the cause here.
        const auto result = work.run<int>([]() -> int { throw std::runtime_error("no"); },
                                          BoundedWork::Clock::now() + std::chrono::hours(1));
        QVERIFY(!result);
    }

    // Work that overruns is left running; while as many overrun as allowed,
    // new work gets nothing and never starts; once they end, work runs again.
    void boundedWorkLeavesOverrunsRunning()
    {
        std::promise<void> release;
        // The work takes its own copy of the shared future, so what it waits on does not hang on
        // this variable. The promise and the flag stand outside the block and so outlive the
        // BoundedWork in it.
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> laterWorkRan{false};
        {
            // One overrun is allowed, so a single stuck piece of work is enough to make it busy.
            BoundedWork work(1);
            const auto stuck = work.run<int>([released] { released.wait(); return 1; },
                                             BoundedWork::Clock::now() + std::chrono::milliseconds(1));
            QVERIFY(!stuck);
            QCOMPARE(work.overrunning(), std::size_t(1));
            QVERIFY(work.busy());
            // With an hour allowed, waiting for a free place would stall the test here, since
            // release is set only further down. The refusal therefore has to come without waiting.
            const auto refused = work.run<int>([&laterWorkRan] { laterWorkRan = true; return 2; },
                                               BoundedWork::Clock::now() + std::chrono::hours(1));
            QVERIFY(!refused);
            QVERIFY(!laterWorkRan);

            release.set_value();
            // The released work ends at a moment this thread does not control, so the count is
            // polled until it drops. Only then is the place free for the next run.
            QTRY_COMPARE(work.overrunning(), std::size_t(0));
            QCOMPARE(work.run<int>([] { return 3; }, BoundedWork::Clock::now() + std::chrono::hours(1)),
                     std::optional<int>(3));
        }
    }

    void readFormula_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("hill"); // empty: no formula

        QTest::newRow("Hill order") << "C2H4O2" << "C2H4O2";
        QTest::newRow("as the structure is written") << "CH3COOH" << "C2H4O2";
        QTest::newRow("group with a count") << "Ca(OH)2" << "CaH2O2";
        // The count after the bracket multiplies the whole group: (CN)6 gives C6N6, joined by one
        // Fe and K3.
        QTest::newRow("brackets") << "K3[Fe(CN)6]" << "C6FeK3N6";
        // The number after the dot multiplies everything that follows it: 5 H2O give H10O5, and
        // with the O4 of the sulfate that makes O9.
        QTest::newRow("hydrate with a dot") << "CuSO4.5H2O" << "CuH10O9S";
        QTest::newRow("hydrate with a middle dot") << "CuSO4·5H2O" << "CuH10O9S";
        QTest::newRow("hydrate with a star") << "MgSO4*7H2O" << "H14MgO11S";
        QTest::newRow("subscript digits and blanks") << "C₂H₆ O" << "C2H6O";
        QTest::newRow("charge") << "H4N+" << "H4N+";
        // A number after the sign is the size of the charge and not a count of atoms.
        QTest::newRow("charge of two") << "SO4-2" << "O4S-2";
        QTest::newRow("element twice") << "CH3CH2OH" << "C2H6O";
        QTest::newRow("two-letter elements") << "NaCl" << "ClNa";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lower-case start") << "c6h6" << "";
        QTest::newRow("open group") << "Ca(OH2" << "";
        QTest::newRow("trailing text") << "C6H6 liquid" << "";
        QTest::newRow("dot with nothing after") << "CuSO4." << "";
        QTest::newRow("groups nested 16 deep")
            << QString(16, QLatin1Char('(')) + "H" + QString(16, QLatin1Char(')')) << "H";
        // Depth 16 has to be read and depth 100,000 refused without failing on the way; the rows
        // leave open where between them the bound lies.
        QTest::newRow("groups nested 100,000 deep")
            << QString(100000, QLatin1Char('(')) + "H" + QString(100000, QLatin1Char(')')) << "";
        // The product is about 10 to the power of 21, more than a 64-bit integer holds, so the
        // counts must be refused before they overflow.
        QTest::newRow("counts beyond any formula") << "((H9999999)9999999)9999999" << "";
        // No group multiplies anything here: 2002 terms of 999999 add up to 2,001,997,998, so sums
        // need a bound as well as products.
        QTest::newRow("sum beyond any formula") << "H999999H999999" + QStringLiteral("H999999").repeated(2000) << "";
    }

    void readFormula()
    {
        QFETCH(QString, written);
        QFETCH(QString, hill);
        const std::optional<ElementCounts> counts = chemistry::readFormula(written);
        // An empty hill column means that no formula may come back at all, not an empty one.
        QCOMPARE(counts.has_value(), !hill.isEmpty());
        if (counts)
            QCOMPARE(hillFormula(*counts), hill);
    }

    void sameWeight_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<double>("computed");
        QTest::addColumn<bool>("same");

        QTest::newRow("two decimals") << "60.05" << 60.052 << true;
        // The difference is 0.006, more than rounding to two decimals explains, but tables of
        // atomic weights differ by that much.
        QTest::newRow("table differences in the second decimal") << "249.69" << 249.684 << true;
        // Here the difference is 0.098, too much for a weight with two decimals.
        QTest::newRow("wrong by a tenth") << "60.15" << 60.052 << false;
        // The fewer decimals are written, the more may differ: 0.048 is fine with one decimal, and
        // 0.052 in the next row is fine with none.
        QTest::newRow("one decimal") << "60.1" << 60.052 << true;
        QTest::newRow("whole number") << "60" << 60.052 << true;
        QTest::newRow("whole number, wrong") << "61" << 60.052 << false;
        QTest::newRow("decimal comma") << "60,05" << 60.052 << true;
        QTest::newRow("unit") << "58.08 g/mol" << 58.08 << true;
        // Text may follow the number, as a unit does, but not come before it.
        QTest::newRow("not a number") << "about 60" << 60.052 << false;
        QTest::newRow("empty") << "" << 60.052 << false;
    }

    void sameWeight()
    {
        QFETCH(QString, written);
        QFETCH(double, computed);
        QFETCH(bool, same);
        QCOMPARE(chemistry::sameWeight(written, computed), same);
    }

    void agreement_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("formulaAgrees");
        QTest::addColumn<bool>("weightAgrees");

        // The rows are compared with acetic acid, which gives C2H4O2 and 60.05. Formula and weight
        // are judged apart, so one can be wrong while the other agrees.
        QTest::newRow("both right") << "C2H4O2" << "60.05" << true << true;
        QTest::newRow("formula written otherwise") << "CH3COOH" << "60.05" << true << true;
        QTest::newRow("formula wrong") << "C2H4O" << "60.05" << false << true;
        QTest::newRow("weight wrong") << "C2H4O2" << "62.05" << true << false;
        QTest::newRow("both wrong") << "C2H6O" << "46.07" << false << false;
        // A blank field contradicts nothing and counts as agreeing, although sameWeight alone says
        // false for an empty text.
        QTest::newRow("nothing written") << "" << " " << true << true;
    }

    void agreement()
    {
        QFETCH(QString, formula);
        QFETCH(QString, weight);
        QFETCH(bool, formulaAgrees);
        QFETCH(bool, weightAgrees);

        const Agreement agreement = agreementWith(m_chemistry.read(QStringLiteral("CC(=O)O")).facts, formula, weight);
        QCOMPARE(agreement.formulaAgrees, formulaAgrees);
        QCOMPARE(agreement.weightAgrees, weightAgrees);
        // The note tells what the SMILES gives in every case, even when both fields agree.
        QCOMPARE(agreement.note, QStringLiteral("The SMILES gives C2H4O2, 60.05"));
    }

    // The GIF loads in Qt at the same size, and keeps the picture's white,
    // black and colours close.
    void gifOfADrawnStructure()
    {
        // The oxygen and nitrogen atoms bring colours into the picture beside black and white.
        const QImage picture =
            m_chemistry.picture(QStringLiteral("OC(=O)c1ccccc1[N+](=O)[O-]"), kBoxSize, Caption::None);
        const QByteArray gif = encodeGif(picture);
        QVERIFY(gif.startsWith("GIF89a"));
        const QImage loaded = fromGif(gif);
        // The sizes are compared first because the loop reads both images at the same places.
        QCOMPARE(loaded.size(), picture.size());
        int far = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y), b = loaded.pixel(x, y);
                // A GIF image has a palette of at most 256 colours, so blended edge pixels may
                // move to a near one, by up to 26 in each channel. A pixel counts once, however
                // many of its channels are off.
                far += std::abs(qRed(a) - qRed(b)) > 26 || std::abs(qGreen(a) - qGreen(b)) > 26
                       || std::abs(qBlue(a) - qBlue(b)) > 26;
            }
        QCOMPARE(far, 0);
        // Equal bytes for equal pictures matter to saving, where a picture saved again is expected
        // to be found in its old file.
        QCOMPARE(encodeGif(picture), gif); // the same picture, the same file
    }

    void gifOfPlainColours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("red") << QColor(255, 0, 0);
        QTest::newRow("RDKit's nitrogen blue") << QColor(51, 51, 255);
    }

    void gifOfPlainColours()
    {
        QFETCH(QColor, color);
        // Small and uneven on purpose, so that swapped width and height would show.
        QImage picture(5, 3, QImage::Format_RGB32);
        picture.fill(color);
        const QImage loaded = fromGif(encodeGif(picture));
        QCOMPARE(loaded.size(), QSize(5, 3));
        // The last pixel of the last row is read, so data that ends too early is noticed. These
        // colours must come back exactly, not just nearly.
        QCOMPARE(QColor(loaded.pixel(4, 2)), color);
    }

    void gifOfNothingFails()
    {
        // A null image has to end in an exception, so that no caller gets bytes that are not a
        // picture.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, encodeGif(QImage()));
    }

    void structureBaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");

        QTest::newRow("one word") << "BENZENE" << "benzene";
        // A run of other characters becomes one underscore: the bracket and the blank after II
        // give a single one.
        QTest::newRow("words and brackets") << "COPPER(II) SULFATE PENTAHYDRATE" << "copper_ii_sulfate_pentahydrate";
        QTest::newRow("commas and hyphens") << "N,N-DIMETHYLFORMAMIDE" << "n_n_dimethylformamide";
        QTest::newRow("leading digit") << "2-PROPANOL" << "2_propanol";
        // Dots and slashes never reach the file name, and what would be a leading underscore is
        // dropped, so a name cannot lead out of the folder.
        QTest::newRow("path in the name") << "../../etc/passwd" << "etc_passwd";
        QTest::newRow("hidden-file dot") << ".profile" << "profile";
        // Accented letters are reduced to their base letters rather than replaced by underscores.
        QTest::newRow("accents") << "Éther Éthylique" << "ether_ethylique";
        // When no usable character is left, a fixed name stands in, so the base is not empty.
        QTest::newRow("Greek only") << "αβγ" << "structure";
        QTest::newRow("empty") << "" << "structure";
        QTest::newRow("long") << QString(100, QLatin1Char('A')) << QString(60, QLatin1Char('a'));
        // The full base would be 59 letters, an underscore and b. Cutting it to 60 would leave the
        // underscore at the end, so that goes too and 59 remain.
        QTest::newRow("cut before an underscore")
            << QString(59, QLatin1Char('A')) + " B" << QString(59, QLatin1Char('a'));
    }

    void structureBaseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(chemistry::structureBaseName(name), base);
    }

    // Named after the chemical; never over another file; the same picture
    // again takes the file it is already in; no temporary file stays.
    void savingStructurePictures()
    {
        QTemporaryDir folder;
        // Two different pictures, saved below under names that share the base benzene, the case of
        // the letters being ignored.
        const QByteArray first = encodeGif(m_chemistry.picture(QStringLiteral("c1ccccc1"), kBoxSize, Caption::None));
        const QByteArray second = encodeGif(m_chemistry.picture(QStringLiteral("Cc1ccccc1"), kBoxSize, Caption::None));

        QCOMPARE(saveStructurePicture(folder.path(), QStringLiteral("BENZENE"), first),
                 QStringLiteral("Structures/benzene.gif"));
        // benzene.gif holds another picture, so the new one gets a number and the first file stays
        // as it is.
        QCOMPARE(saveStructurePicture(folder.path(), QStringLiteral("Benzene"), second),
                 QStringLiteral("Structures/benzene_2.gif"));
        QCOMPARE(saveStructurePicture(folder.path(), QStringLiteral("BENZENE"), first),
                 QStringLiteral("Structures/benzene.gif"));
        // The search goes on past benzene.gif to the file with the same bytes, so no benzene_3.gif
        // appears.
        QCOMPARE(saveStructurePicture(folder.path(), QStringLiteral("BENZENE"), second),
                 QStringLiteral("Structures/benzene_2.gif"));

        const QDir structures(folder.filePath(QStringLiteral("Structures")));
        // Hidden files are listed too, since a temporary file left behind might start with a dot.
        QCOMPARE(structures.entryList(QDir::Files | QDir::Hidden), QStringList({"benzene.gif", "benzene_2.gif"}));
        QFile saved(structures.filePath(QStringLiteral("benzene.gif")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), first);
        QVERIFY(!fromGif(first).isNull());
        QVERIFY(saved.permissions().testFlag(QFile::ReadOther)); // not left private as a temporary file is
    }

    void savingWhereNoFolderCanBeMade()
    {
        QTemporaryDir folder;
        // A plain file takes the name that the folder needs. That blocks its making whatever
        // rights the test runs with, which taking away write permission would not do for an
        // administrator.
        QFile blocker(folder.filePath(QStringLiteral("Structures")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 saveStructurePicture(folder.path(), QStringLiteral("BENZENE"), QByteArray("GIF89a")));
    }
};

// The moc include below must stay, because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestChemistry)
#include "test_chemistry.moc"
