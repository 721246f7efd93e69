// The binding Data1: boxes kept on the current record, box texts written back
// for Update, another record source, closing the file, and the state without
// a record set.
#include "app/records/Form1.h"
#include "app/records/store/RecordSet.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

class TestDataBinding : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    ScriptedPlatform m_platform;

    std::unique_ptr<Form1> openWithNames(const QStringList &names)
    {
        std::vector<ChemicalRecord> records;
        for (const QString &name : names)
            records.push_back(record(name, {{Column::CAS, name + QStringLiteral("-cas")}}));
        m_folder->writeDatabase(records);
        return openForm(*m_folder, m_platform);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_platform.clear();
    }

    // Whatever moves the cursor, the boxes and the position label follow.
    void boxesFollowTheCursor()
    {
        auto form = openWithNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordStore &records = form->Data1().recordset();
        records.MoveLast();
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("B"));
        QCOMPARE(form->ui.CAStxt->text(), QStringLiteral("B-cas"));
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("2"));
        records.MoveNext(); // past the end: no current record
        QVERIFY(form->ui.nametxt->toPlainText().isEmpty());
        QVERIFY(form->ui.CAStxt->text().isEmpty());
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("0"));
    }

    // Every one of the twenty bound boxes is written back, values longer
    // than the typed-length limits included.
    void boxTextsAreStoredByUpdate()
    {
        auto form = openWithNames({QStringLiteral("A"), QStringLiteral("B")});
        ChemicalRecord edited;
        for (Column column : kAllColumns)
            edited[column] = QStringLiteral("new %1").arg(QString::fromLatin1(columnName(column)));
        edited[Column::CAS] = QString(80, QLatin1Char('7'));
        edited[Column::Name] = QString(300, QLatin1Char('N'));

        RecordStore &records = form->Data1().recordset();
        records.Edit();
        for (const BoundBox &bound : form->Data1().boundBoxes())
            setBoxText(bound.box, edited[bound.column]);
        form->Data1().writeBoxesToRecord();
        records.Update();
        form.reset();

        RecordSet stored(m_folder->databasePath());
        for (Column column : kAllColumns)
            QCOMPARE(stored.value(column), edited[column]);
        QCOMPARE(stored.RecordCount(), 2);
    }

    void writingBoxesNeedsAnOpenChange()
    {
        auto form = openWithNames({QStringLiteral("A")});
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().writeBoxesToRecord());
    }

    void refreshWithAnotherRecordSource()
    {
        auto form = openWithNames({QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")});
        form->Data1().recordset().MoveLast();
        form->Data1().setRecordSource(RecordSource::AtoZ);
        form->Data1().Refresh();
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("a"));
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("1"));
        form->Data1().recordset().MoveLast();
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("C"));
    }

    // Closing lets go of the file, so that it can be copied or opened by
    // another program; the boxes keep what they showed.
    void closeReleasesTheFile()
    {
        auto form = openWithNames({QStringLiteral("A")});
        QVERIFY_THROWS_EXCEPTION(DatabaseOpenError, RecordSet{m_folder->databasePath()});
        form->Data1().Close();
        QVERIFY(!form->Data1().hasRecordset());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().recordset());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().refreshPositionLabel());
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("A"));
        RecordSet other(m_folder->databasePath());
        QCOMPARE(other.RecordCount(), 1);
    }

    // Without a record set, everything that needs one fails the same way,
    // so that the handlers skip it.
    void withoutRecordSetEveryRecordStepFails()
    {
        auto form = openForm(*m_folder, m_platform);
        QVERIFY(!form->Data1().hasRecordset());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().recordset());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().refreshPositionLabel());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, form->Data1().writeBoxesToRecord());
        QVERIFY_THROWS_EXCEPTION(DatabaseOpenError, form->Data1().Refresh());
        QVERIFY(!QFile::exists(m_folder->databasePath()));
    }

    // A file that appears later is opened by the next Refresh.
    void refreshOpensAFileThatCouldNotBeOpenedBefore()
    {
        auto form = openForm(*m_folder, m_platform);
        m_folder->writeDatabase({record(QStringLiteral("LATE"))});
        form->Data1().Refresh();
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("LATE"));
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestDataBinding)
#include "test_data_binding.moc"
