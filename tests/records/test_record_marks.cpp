// The marks of the shown record: a wrong check digit of a CAS or EC number,
// and a name or CAS number that another record holds too, each with its
// reason; hidden while a new record is filled in, and gone when the other
// record is.
#include "app/editing/SaveDelete.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Opens the window on a small table, moves to a record and compares the tooltip of each mark with
// the expected sentence. The records come from fixture(), the walk is done by goTo() and the
// tooltip is read by reasonOf(), which gives an empty string for a hidden mark. The expected
// sentences are built by sameCas() and sameName() from the other record's place and name. Each
// test starts in a new folder and closes its window at the end.
const QString kWrongCas = QStringLiteral("The check digit of this CAS Registry Number is wrong.");
const QString kWrongEc = QStringLiteral("The check digit of this EC Number is wrong.");
QString sameCas(const QString &record)
{
    return QStringLiteral("Record %1 has the same CAS Registry Number.").arg(record);
}
QString sameName(const QString &record) { return QStringLiteral("Record %1 has the same Chemical Name.").arg(record); }

// The tests rely on this order, as places count from 1. Records 1 and 2 share a name apart from
// letter case and a trailing blank, and 3 and 4 share a CAS number. For 58-08 the CAS sum is 8*1 +
// 0*2 + 8*3 + 5*4 = 52, so the check digit is 2 and 58-08-3 is wrong. For 200-662 the EC sum is
// 68, which leaves 2 modulo 11, so 200-662-3 is wrong.
std::vector<ChemicalRecord> fixture()
{
    return {record(QStringLiteral("CAFFEINE"), {{Column::CAS, QStringLiteral("58-08-2")},
                                                {Column::EC, QStringLiteral("200-362-1")}}),
            record(QStringLiteral("caffeine "), {{Column::CAS, QStringLiteral("58-08-3")}}),
            record(QStringLiteral("ACETONE"), {{Column::CAS, QStringLiteral("67-64-1")},
                                               {Column::EC, QStringLiteral("200-662-3")}}),
            record(QStringLiteral("PROPANONE"), {{Column::CAS, QStringLiteral("67-64-1")},
                                                 {Column::EC, QStringLiteral("200-662-2")}}),
            record(QStringLiteral("WATER"), {{Column::CAS, QStringLiteral("7732-18-5")}})};
}

// A mark's reason, or nothing when it is hidden.
QString reasonOf(Form1 &form, const QString &name)
{
    // A mark may be a label or an action of the same object name, so both kinds are looked up.
    // isVisibleTo() asks whether the label would show with the form, whatever the state of the
    // form itself. A name found in neither way gives a text of its own, so a misspelt name can't
    // pass for a hidden mark.
    if (auto *label = form.findChild<QLabel *>(name))
        return label->isVisibleTo(&form) ? label->toolTip() : QString();
    for (auto *action : form.findChildren<QAction *>(name))
        return action->isVisible() ? action->toolTip() : QString();
    return QStringLiteral("no mark %1").arg(name);
}

// Places count from 1: position 1 makes no step, position 5 makes four.
void goTo(Form1 &form, int position)
{
    firstRecord(form);
    for (int i = 1; i < position; ++i)
        nextRecord(form);
}

} // namespace

class TestRecordMarks : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void marksOfTheShownRecord_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("ec");

        QTest::newRow("a name another record holds") << 1 << sameName("2 (caffeine)") << QString() << QString();
        QTest::newRow("the same name, a wrong CAS digit")
            << 2 << sameName("1 (CAFFEINE)") << kWrongCas << QString();
        QTest::newRow("a shared CAS number, a wrong EC digit")
            << 3 << QString() << sameCas("4 (PROPANONE)") << kWrongEc;
        QTest::newRow("the other holder of the CAS number") << 4 << QString() << sameCas("3 (ACETONE)") << QString();
        QTest::newRow("nothing to mark") << 5 << QString() << QString() << QString();
    }

    void marksOfTheShownRecord()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, cas);
        QFETCH(QString, ec);

        Form1 &form = openOn(fixture());
        goTo(form, position);
        QCOMPARE(reasonOf(form, QStringLiteral("nametxtRecordMark")), name);
        QCOMPARE(reasonOf(form, QStringLiteral("CAStxtRecordMark")), cas);
        QCOMPARE(reasonOf(form, QStringLiteral("ECtxtRecordMark")), ec);
    }

    void bothReasonsAtOnce()
    {
        Form1 &form = openOn({record(QStringLiteral("A"), {{Column::CAS, QStringLiteral("58-08-3")}}),
                              record(QStringLiteral("B"), {{Column::CAS, QStringLiteral("58-08-3")}})});
        // The reasons share one tooltip, a line each, with the check digit first.
        QCOMPARE(reasonOf(form, QStringLiteral("CAStxtRecordMark")), kWrongCas + QLatin1Char('\n') + sameCas("2 (B)"));
    }

    // The other record's place is its place in the present order, written
    // as the window writes numbers; a record without a name by its place.
    void theOtherRecordByItsPlaceInTheOrder()
    {
        std::vector<ChemicalRecord> records = fixture();
        for (int i = 0; i < 1200; ++i)
            records.push_back(record(QStringLiteral("FILLER %1").arg(i)));
        // This record comes after 5 + 1200 others, so its place is 1206, written "1,206". It has
        // no name, so no brackets follow.
        records.push_back(record(QString(), {{Column::CAS, QStringLiteral("7732-18-5")}}));
        Form1 &form = openOn(records);
        goTo(form, 5);
        QCOMPARE(reasonOf(form, QStringLiteral("CAStxtRecordMark")), sameCas("1,206"));
        trigger(form.ui.mnuSortAZ); // the nameless, ACETONE, CAFFEINE, caffeine, FILLER ..., PROPANONE, WATER
        goTo(form, 3);
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("CAFFEINE"));
        QCOMPARE(reasonOf(form, QStringLiteral("nametxtRecordMark")), sameName("4 (caffeine)"));
    }

    void hiddenWhileANewRecordIsFilledIn()
    {
        Form1 &form = openOn(fixture());
        goTo(form, 2);
        // Record 2 shows both marks before this command, so the empty reasons below come from the
        // new record.
        trigger(form.ui.mnuNew);
        QCOMPARE(reasonOf(form, QStringLiteral("nametxtRecordMark")), QString());
        QCOMPARE(reasonOf(form, QStringLiteral("CAStxtRecordMark")), QString());
    }

    void goneWithTheOtherRecord()
    {
        Form1 &form = openOn(fixture());
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuDelete); // the first CAFFEINE
        goTo(form, 1);
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("caffeine "));
        QCOMPARE(reasonOf(form, QStringLiteral("nametxtRecordMark")), QString());
        // The wrong check digit depends on this record alone, so its mark outlives the deletion
        // that cleared the name mark.
        QCOMPARE(reasonOf(form, QStringLiteral("CAStxtRecordMark")), kWrongCas);
    }
};

QTEST_MAIN(TestRecordMarks)
#include "test_record_marks.moc"
