// The shipped sample database: complete records that the program and the
// sqlite3 shell both read, each with a loadable structure picture.
#include "app/records/store/RecordSet.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;

// Checks the shipped database through a copy in a temporary folder, once with the sqlite3 shell
// and twice with RecordSet. initTestCase runs before the other slots and fills m_copy, which they
// all open.
class TestSampleDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_copy;

private slots:
    void initTestCase()
    {
        m_copy = m_dir.filePath(QStringLiteral("Vialdex.mdb"));
        QVERIFY(QFile::copy(QStringLiteral(VIALDEX_SAMPLE_DATABASE), m_copy));
    }

    void theSqliteShellReadsIt()
    {
        QProcess shell;
        // The sqlite3 program must be on the search path; if it cannot start, waitForFinished
        // returns false and the test fails.
        shell.start(QStringLiteral("sqlite3"), {m_copy, QStringLiteral("SELECT count(*) FROM DATA1")});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
        QVERIFY(shell.readAllStandardOutput().trimmed().toInt() >= 80);
    }

    void everyRecordIsCompleteWithPictureAndLinks()
    {
        RecordSet set(m_copy);
        QVERIFY(set.RecordCount() >= 80);
        const QDir structures(QStringLiteral(VIALDEX_STRUCTURES_DIR));
        for (; !set.Eof(); set.MoveNext()) {
            const QString name = set.value(Column::Name);
            for (Column c : {Column::Name, Column::IUPAC, Column::CAS, Column::MolFormula, Column::MolWeight,
                             Column::SMILES, Column::Image, Column::Link1, Column::Link2})
                QVERIFY2(!set.value(c).isEmpty(), qPrintable(name + QStringLiteral(": empty ") + columnName(c)));
            // The Image value is a path with backslashes, so only the part after the last one is
            // looked up: C:\Vialdex\Structures\acetone.gif gives acetone.gif.
            const QString picture = structures.filePath(set.value(Column::Image).section(QLatin1Char('\\'), -1));
            QImageReader reader(picture);
            QCOMPARE(reader.format(), QByteArray("gif"));
            QVERIFY2(!reader.read().isNull(), qPrintable(picture));
            QVERIFY(set.value(Column::Link1).startsWith(QStringLiteral("https://")));
            QVERIFY(set.value(Column::Link2).startsWith(QStringLiteral("https://")));
        }
    }

    void aChemicalIsFoundByEachSearchField()
    {
        RecordSet set(m_copy);
        set.MoveLast();
        // Copied before the cursor moves, because the searches below need the values of the last
        // record.
        const ChemicalRecord last = *set.currentRecord();
        for (Column c : kSearchColumns) {
            if (last[c].isEmpty())
                continue;
            set.MoveFirst();
            // The lower-case text shows that the search ignores case.
            set.FindFirst(c, last[c].toLower());
            QVERIFY2(!set.NoMatch(), columnName(c));
            // Only the searched column is compared, since an earlier record may hold the same
            // value.
            QCOMPARE(set.value(c), last[c]);
        }
    }
};

QTEST_GUILESS_MAIN(TestSampleDatabase)
#include "test_sample_database.moc"
