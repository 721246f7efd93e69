// Where the records live: the program folder when it can be written, else
// the user's data folder, filled with the sample on the first start and told
// once; and a database that can only be read, told at start and by the
// commands that would change it.
#include "app/MainWindow.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/Permissions.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

constexpr auto kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
constexpr auto kReadOnlyFile = QFileDevice::ReadOwner;
constexpr auto kWritableFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kWritableFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString pictureIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Structures/acetone.gif"));
}

// A program folder as installed: the sample and its picture, nothing of it
// writable. Undone when the returned guard goes.
auto makeInstalled(const ProgramFolder &program)
{
    program.writeDatabase({record(QStringLiteral("ACETONE"))});
    program.writePicture(QStringLiteral("Structures/acetone.gif"), Qt::red);
    QFile::setPermissions(program.databasePath(), kReadOnlyFile);
    QFile::setPermissions(pictureIn(program.path()), kReadOnlyFile);
    QFile::setPermissions(program.filePath(QStringLiteral("Structures")), kReadOnlyFolder);
    QFile::setPermissions(program.path(), kReadOnlyFolder);
    return qScopeGuard([&program] {
        QFile::setPermissions(program.path(), kWritableFolder);
        QFile::setPermissions(program.filePath(QStringLiteral("Structures")), kWritableFolder);
    });
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecordsFolder : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void aWritableProgramFolderKeepsTheRecords()
    {
        ProgramFolder home;
        const QString data = home.filePath(QStringLiteral("Vialdex"));
        m_folder->writeDatabase({record(QStringLiteral("ACETONE"))});
        const RecordsFolder chosen = chooseRecordsFolder(m_folder->path(), data);
        QCOMPARE(chosen.path, m_folder->path());
        QVERIFY(!chosen.seeded);
        QVERIFY(chosen.failure.isEmpty());
        QVERIFY(!QFileInfo::exists(data));
        QVERIFY(recordsFolderNotice(chosen, m_folder->path()).isEmpty());
    }

    // A package's program folder is never the records folder, also when
    // the user (root) could write it.
    void aPackagesProgramFolderNeverKeepsTheRecords()
    {
        ProgramFolder home;
        const QString data = home.filePath(QStringLiteral("Vialdex"));
        m_folder->writeDatabase({record(QStringLiteral("ACETONE"))});
        const RecordsFolder chosen = chooseRecordsFolder(m_folder->path(), data, ProgramFolderRecords::Never);
        QCOMPARE(chosen.path, data);
        QVERIFY(chosen.seeded);
        QCOMPARE(bytesOf(QDir(data).filePath(QStringLiteral("Vialdex.mdb"))), bytesOf(m_folder->databasePath()));
    }

    // The first start copies the sample and its pictures, writable by the
    // user; later starts, and a start after a copy cut short before the
    // database, find the folder as the user left it.
    void anInstalledProgramFolderSeedsTheDataFolderOnce()
    {
        ProgramFolder home;
        const QString data = home.filePath(QStringLiteral("share/Vialdex"));
        const auto restore = makeInstalled(*m_folder);
        const PermissionsObeyed asAnyUser;

        const RecordsFolder first = chooseRecordsFolder(m_folder->path(), data);
        QCOMPARE(first.path, data);
        QVERIFY(first.seeded);
        QVERIFY(first.failure.isEmpty());
        QCOMPARE(bytesOf(QDir(data).filePath(QStringLiteral("Vialdex.mdb"))), bytesOf(m_folder->databasePath()));
        QCOMPARE(bytesOf(pictureIn(data)), bytesOf(pictureIn(m_folder->path())));
        QVERIFY(canSaveInto(QDir(data).filePath(QStringLiteral("Vialdex.mdb"))));
        QVERIFY(isWritable(pictureIn(data)));
        QCOMPARE(recordsFolderNotice(first, m_folder->path()),
                 QStringLiteral("The program folder \"%1\" cannot be changed, so Vialdex keeps your records in \"%2\". "
                                "The sample database and its pictures were copied there.")
                     .arg(m_folder->path(), data));

        const QString database = QDir(data).filePath(QStringLiteral("Vialdex.mdb"));
        QFile::remove(pictureIn(data));
        const RecordsFolder second = chooseRecordsFolder(m_folder->path(), data);
        QCOMPARE(second.path, data);
        QVERIFY(!second.seeded);
        QVERIFY(!QFileInfo::exists(pictureIn(data))); // what the user removed stays removed
        QVERIFY(recordsFolderNotice(second, m_folder->path()).isEmpty());

        QFile::remove(database); // as a copy cut short before the database
        const RecordsFolder again = chooseRecordsFolder(m_folder->path(), data);
        QVERIFY(again.seeded);
        QVERIFY(QFileInfo::exists(database));
        QVERIFY(QFileInfo::exists(pictureIn(data)));
    }

    // A data folder that cannot be made: the records of the program folder
    // are shown, and the start says why.
    void aDataFolderThatCannotBeMadeLeavesTheProgramFolder()
    {
        ProgramFolder home;
        QFile::setPermissions(home.path(), kReadOnlyFolder);
        const auto restoreHome = qScopeGuard([&home] { QFile::setPermissions(home.path(), kWritableFolder); });
        const QString data = home.filePath(QStringLiteral("Vialdex"));
        const auto restore = makeInstalled(*m_folder);
        const PermissionsObeyed asAnyUser;

        const RecordsFolder chosen = chooseRecordsFolder(m_folder->path(), data);
        QCOMPARE(chosen.path, m_folder->path());
        QVERIFY(!chosen.seeded);
        QCOMPARE(recordsFolderNotice(chosen, m_folder->path()),
                 QStringLiteral("The program folder \"%1\" cannot be changed, and the sample database could not be "
                                "copied into \"%2\". Vialdex shows the records of the program folder.")
                     .arg(m_folder->path(), data));
    }

    // The window keeps its records in the chosen folder, programs in the
    // program folder, and tells the choice once, before anything else.
    void theWindowWorksInTheChosenFolderAndTellsItOnce()
    {
        ProgramFolder data;
        data.writeDatabase({record(QStringLiteral("WATER"))});
        data.writeFile(QStringLiteral("sc-folder.txt"), data.path().toUtf8() + "\r\n");
        m_form = openMainWindow(m_folder->path(), RecordsFolder{data.path(), true, {}}, m_platform);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(),
                      QStringLiteral("The program folder \"%1\" cannot be changed, so Vialdex keeps your records in "
                                     "\"%2\". The sample database and its pictures were copied there.")
                          .arg(m_folder->path(), data.path()),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(m_form->Data1().databaseName(), data.databasePath());
        QCOMPARE(boxText(m_form->ui.nametxt), QStringLiteral("WATER"));
        QCOMPARE(m_form->windowTitle(), kVialdexCaption); // the backup folder setting of the data folder
        QCOMPARE(m_form->recordsFolder(), data.path());
        QCOMPARE(m_form->programFolder(), m_folder->path());
        QVERIFY(m_folder->entries().isEmpty());
    }

    void aDatabaseThatCanOnlyBeReadIsToldAndNotChanged_data()
    {
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<QString>("command");
        for (const char *readOnly : {"file", "folder"})
            for (const char *command : {"mnuNew", "mnuEdit", "mnuDelete", "mnuClearDB"})
                QTest::addRow("%s, %s", readOnly, command)
                    << QString::fromLatin1(readOnly) << QString::fromLatin1(command);
    }

    // Told once at start; New, Edit, Delete and Clear Database say the same
    // in place of SQLite's words, and the window stays in the Normal mode.
    void aDatabaseThatCanOnlyBeReadIsToldAndNotChanged()
    {
        QFETCH(QString, readOnly);
        QFETCH(QString, command);
        m_folder->writeDatabase({record(QStringLiteral("ACETONE")), record(QStringLiteral("WATER"))});
        const QByteArray before = bytesOf(m_folder->databasePath());
        const QString path = readOnly == QLatin1String("file") ? m_folder->databasePath() : m_folder->path();
        QFile::setPermissions(path, readOnly == QLatin1String("file") ? kReadOnlyFile : kReadOnlyFolder);
        const auto restore = qScopeGuard([this] {
            QFile::setPermissions(m_folder->path(), kWritableFolder);
            QFile::setPermissions(m_folder->databasePath(), kWritableFile);
        });
        const PermissionsObeyed asAnyUser;
        const QString told = QStringLiteral("The database \"%1\" can only be read: changes cannot be saved.")
                                 .arg(m_folder->databasePath());

        Form1 &form = open();
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), told, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETONE"));

        m_platform.clear();
        m_platform.answerMessage(MessageResult::Yes); // should a command ask first, it is not the one that tells
        trigger(form.findChild<QAction *>(command));
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), told, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QVERIFY(form.ui.Label10->isVisibleTo(&form)); // still the Normal mode
        QVERIFY(form.ui.mnuNew->isEnabled());
        QVERIFY(!form.ui.mnuUpdate->isEnabled());
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETONE"));
        closeWindow();
        QCOMPARE(bytesOf(m_folder->databasePath()), before);
    }
};

QTEST_MAIN(TestRecordsFolder)
#include "test_records_folder.moc"
