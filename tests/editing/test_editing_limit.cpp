// Editing at the record limit: a table of a million records still takes a
// new record; from one more on, every save and every picture choice is
// refused with the limit message and nothing reaches the file.
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/LimitFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Saves a typed name through New or Edit, or chooses a picture, on copies of very large fixture
// databases, and checks both the message and the effect. A fixture is copied into the test's own
// folder and opened there, so the shared file keeps its contents. For the saves, the window is
// closed before the table is counted through a separate read-only connection; the picture test
// looks at the window alone.
const QString kTypedName = QStringLiteral("TYPED AT THE LIMIT");

// The condition is appended directly to the table name, so it must begin with a space. A value is
// bound when it is not null, and the condition then needs one placeholder, since binding to a
// missing one throws.
int storedCount(const QString &path, const QString &where = QString(), const QString &value = QString())
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT count(*) FROM DATA1" + where.toStdString());
    if (!value.isNull())
        query.bind(1, value.toStdString());
    // A count(*) query yields one row even for an empty table, so the result of the step needs no
    // check.
    query.executeStep();
    return query.getColumn(0).getInt();
}

int storedCountNamed(const QString &path, const QString &name)
{
    return storedCount(path, QStringLiteral(" WHERE Name = ?"), name);
}

// The limit message, and no other.
void verifyOnlyLimitMessage(const std::vector<MessageBoxRequest> &messages)
{
    QCOMPARE(messages.size(), std::size_t(1));
    verifyLimitMessage(messages.front());
}

} // namespace

class TestEditingLimit : public QObject {
    Q_OBJECT

    ScriptedPlatform m_platform;
    // Declared before the window, so that members destroyed in reverse order take the window down
    // before its folder.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;

    // The window on a copy of the fixture, its start-up messages forgotten.
    Form1 *openCopy(const QString &fixture)
    {
        // QFile::copy does not overwrite, so this works once for each fresh folder; a second call
        // in the same test would return null.
        if (!QFile::copy(fixture, m_folder->databasePath()))
            return nullptr;
        m_form = openForm(*m_folder, m_platform);
        m_platform.clear();
        // The window stays owned by m_form, and the pointer is good until that is reset.
        return m_form.get();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_platform.clear();
    }
    void cleanup()
    {
        m_form.reset();
        m_folder.reset();
    }

    void saveAtTheLimit_data()
    {
        QTest::addColumn<bool>("overLimit"); // 1,000,001 records rather than 1,000,000
        QTest::addColumn<QString>("command");
        QTest::newRow("1,000,000: new record stored") << false << "mnuNew";
        QTest::newRow("1,000,000: edit stored") << false << "mnuEdit";
        QTest::newRow("1,000,001: new record refused") << true << "mnuNew";
        QTest::newRow("1,000,001: edit refused") << true << "mnuEdit";
    }

    void saveAtTheLimit()
    {
        QFETCH(bool, overLimit);
        QFETCH(QString, command);
        const int count = overLimit ? kMaxRecords + 1 : kMaxRecords;
        Form1 *form = openCopy(overLimit ? millionAndOneRecordsFixture() : millionRecordsFixture());
        QVERIFY(form);

        trigger(control<QAction>(*form, command));
        // After Edit the box holds R1, which must be emptied or the typed text would join it.
        setBoxText(form->ui.nametxt, QString());
        QTest::keyClicks(form->ui.nametxt, kTypedName);
        trigger(form->ui.mnuUpdate);

        if (overLimit)
            verifyOnlyLimitMessage(m_platform.messages);
        else
            QVERIFY(m_platform.messages.empty());
        // Checked for refused saves too: the window leaves the editing state whether or not the
        // record was stored.
        QVERIFY(!form->ui.Label10->isHidden());
        QVERIFY(!form->ui.mnuUpdate->isEnabled());

        // Edit opened the first record, R1.
        const bool stored = !overLimit;
        const bool added = stored && command == QLatin1String("mnuNew");
        const bool renamed = stored && command == QLatin1String("mnuEdit");
        // Closes the window before the file is counted; the form pointer must not be used from
        // here on.
        m_form.reset();
        // At 1,000,000 records New gives 1,000,001, with one typed name and R1 kept. Edit leaves
        // 1,000,000, with one typed name and R1 gone. Over the limit both commands leave
        // 1,000,001, no typed name and R1 in place.
        QCOMPARE(storedCount(m_folder->databasePath()), count + (added ? 1 : 0));
        QCOMPARE(storedCountNamed(m_folder->databasePath(), kTypedName), stored ? 1 : 0);
        QCOMPARE(storedCountNamed(m_folder->databasePath(), QStringLiteral("R1")), renamed ? 0 : 1);
    }

    // The user picks a file first and then learns that it is not taken.
    void pictureChoiceOverTheLimitIsNotTaken()
    {
        Form1 *form = openCopy(millionAndOneRecordsFixture());
        QVERIFY(form);
        m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        trigger(form->ui.mnuEdit);
        // The answer is queued before the click, because the dialog opens and is answered during
        // it.
        m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/red.gif")));

        form->ui.browsebtn->click();

        QCOMPARE(m_platform.openDialogs.size(), std::size_t(1));
        verifyOnlyLimitMessage(m_platform.messages);
        // An empty path and no picture show that the chosen file was dropped, although the dialog
        // returned it.
        QVERIFY(form->ui.Text8->text().isEmpty());
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
    }
};

QTEST_MAIN(TestEditingLimit)
#include "test_editing_limit.moc"
