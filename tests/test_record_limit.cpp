// The record limit: a million records work as any other number; one more,
// and every command that checks the limit says so and leaves the cursor.
#include "support/ProgramFolder.h"

#include "DatabaseBuilder.h"
#include "ScriptedPlatform.h"
#include "navigation/Navigation.h"
#include "records/Form1.h"
#include "records/RecordLimit.h"
#include "records/TextBoxes.h"

#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Opens the program's window on two databases, one holding exactly kMaxRecords records and one
// holding one more, and runs navigation commands on them. Both files are built once before the
// tests, and each test opens its own copy in its own folder. A ScriptedPlatform shared by the
// tests collects the messages, so it is cleared wherever a count has to start from zero.
const QString kLimitMessage = QStringLiteral("Vialdex supports maximum 1 Million records.");

void (*const kCommands[])(Form1 &) = {firstRecord, lastRecord, nextRecord, previousRecord};

void verifyLimitMessage(const MessageBoxRequest &message)
{
    QCOMPARE(message.text, kLimitMessage);
    QCOMPARE(message.caption, QStringLiteral("Vialdex"));
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::Information);
}

} // namespace

class TestRecordLimit : public QObject {
    Q_OBJECT

    // Built once: a million records with only a name, and one more.
    QTemporaryDir m_fixtures;
    QString m_million;
    QString m_millionAndOne;
    ScriptedPlatform m_platform;

    // Returns null if the copy fails, which includes a database already being in the folder, as
    // QFile::copy does not overwrite. The copy has to be in place before openForm runs.
    std::unique_ptr<Form1> openCopy(const ProgramFolder &folder, const QString &fixture)
    {
        if (!QFile::copy(fixture, folder.databasePath()))
            return nullptr;
        return openForm(folder, m_platform);
    }

private slots:
    void initTestCase()
    {
        m_million = m_fixtures.filePath(QStringLiteral("million.mdb"));
        m_millionAndOne = m_fixtures.filePath(QStringLiteral("million-and-one.mdb"));
        // The index starts at 0, so the names run from R1 to R1000000; the tests recognise the
        // first and the last record by them.
        createDatabaseFile(m_million, kMaxRecords,
                           [](qint64 i) { return record(QStringLiteral("R%1").arg(i + 1)); });
        // Copied before the extra record is added, so the first file stays exactly at the limit.
        QVERIFY(QFile::copy(m_million, m_millionAndOne));
        RecordSet more(m_millionAndOne);
        more.AddNew();
        more.setValue(Column::Name, QStringLiteral("ONE TOO MANY"));
        more.Update();
        QCOMPARE(more.RecordCount(), kMaxRecords + 1);
    }

    void init() { m_platform.clear(); }

    void millionRecordsStillWork()
    {
        ProgramFolder folder;
        auto form = openCopy(folder, m_million);
        QVERIFY(form);
        QVERIFY(m_platform.messages.empty());
        QVERIFY(checkRecordLimit(*form));

        nextRecord(*form);
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("2"));
        lastRecord(*form);
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("1000000"));
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("R1000000"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Vialdex - Last Record"));
        QVERIFY(m_platform.messages.empty());
    }

    // The activation at start shows the message and skips the record steps;
    // each navigation command shows it again, keeps the cursor and caption,
    // and still does its Normal-mode steps.
    void oneRecordTooMany()
    {
        ProgramFolder folder;
        auto form = openCopy(folder, m_millionAndOne);
        QVERIFY(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyLimitMessage(m_platform.messages.front());
        QVERIFY(!checkRecordLimit(*form));
        QCOMPARE(m_platform.messages.size(), std::size_t(2));

        const QString caption = form->windowTitle();
        for (const auto command : kCommands) {
            // Cleared on each pass so that the count of 1 belongs to this command alone.
            m_platform.clear();
            // Text is put here first because finding the box empty afterwards is the sign that the
            // Normal-mode steps ran.
            form->ui.searchtxt->setText(QStringLiteral("R5"));
            command(*form);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyLimitMessage(m_platform.messages.front());
            // Positions count from 0, so this is the first record, R1; without the limit,
            // lastRecord and nextRecord would have moved away from it.
            QCOMPARE(form->Data1().recordset().AbsolutePosition(), 0);
            QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("R1"));
            QCOMPARE(form->windowTitle(), caption);
            QVERIFY(form->ui.searchtxt->text().isEmpty());
        }
    }
};

QTEST_MAIN(TestRecordLimit)
#include "test_record_limit.moc"
