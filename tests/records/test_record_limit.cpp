// The record limit: a million records work as any other number; one more,
// and every command that checks the limit says so and leaves the cursor.
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/store/RecordSet.h"
#include "app/search/Search.h"
#include "app/search/SortOrder.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/LimitFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

void (*const kCommands[])(Form1 &) = {firstRecord, lastRecord, nextRecord, previousRecord,
                                       searchRecords, sortAtoZ, sortZtoA};

} // namespace

class TestRecordLimit : public QObject {
    Q_OBJECT

    ScriptedPlatform m_platform;

    std::unique_ptr<Form1> openCopy(const ProgramFolder &folder, const QString &fixture)
    {
        if (!QFile::copy(fixture, folder.databasePath()))
            return nullptr;
        return openForm(folder, m_platform);
    }

private slots:
    void init() { m_platform.clear(); }

    // The limit is the window's check: the record set itself works on.
    void recordSetCountsPastTheLimit()
    {
        ProgramFolder folder;
        QVERIFY(QFile::copy(millionAndOneRecordsFixture(), folder.databasePath()));
        RecordSet set(folder.databasePath(), RecordSource::AtoZ);
        QCOMPARE(set.RecordCount(), kMaxRecords + 1);
        set.MoveLast();
        QCOMPARE(set.AbsolutePosition(), kMaxRecords);
        set.FindFirst(Column::Name, QStringLiteral("one too many"));
        QCOMPARE(set.AbsolutePosition(), 0);
    }

    void millionRecordsSearchAndSort()
    {
        ProgramFolder folder;
        auto form = openCopy(folder, millionRecordsFixture());
        QVERIFY(form);
        form->ui.searchtxt->setText(QStringLiteral("r999999"));
        searchRecords(*form);
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("999999"));
        sortZtoA(*form);
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("R999999"));
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("1"));
        QVERIFY(!form->ui.Label20->isHidden());
        QVERIFY(m_platform.messages.empty());
    }

    void millionRecordsStillWork()
    {
        ProgramFolder folder;
        auto form = openCopy(folder, millionRecordsFixture());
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
    // each navigation, search and sort command shows it again, keeps the
    // cursor, the caption and the order, and still does its other steps.
    void oneRecordTooMany()
    {
        ProgramFolder folder;
        auto form = openCopy(folder, millionAndOneRecordsFixture());
        QVERIFY(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyLimitMessage(m_platform.messages.front());
        QCOMPARE(m_platform.messageParents.front().window, form.get()); // over the window, on screen already
        QVERIFY(m_platform.messageParents.front().shown);
        QVERIFY(!checkRecordLimit(*form));
        QCOMPARE(m_platform.messages.size(), std::size_t(2));

        const QString caption = form->windowTitle();
        for (const auto command : kCommands) {
            m_platform.clear();
            form->ui.searchtxt->setText(QStringLiteral("R5"));
            command(*form);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyLimitMessage(m_platform.messages.front());
            QCOMPARE(form->Data1().recordset().AbsolutePosition(), 0);
            QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("R1"));
            QCOMPARE(form->windowTitle(), caption);
            const bool searching = command == searchRecords;
            QCOMPARE(form->ui.searchtxt->text(), searching ? QStringLiteral("R5") : QString());
            // The order stays as it was.
            QVERIFY(!form->ui.Label18->isHidden());
            QVERIFY(form->ui.Label19->isHidden() && form->ui.Label20->isHidden());
            QCOMPARE(form->Data1().recordset().recordSource(), RecordSource::Table);
        }
    }
};

QTEST_MAIN(TestRecordLimit)
#include "test_record_limit.moc"
