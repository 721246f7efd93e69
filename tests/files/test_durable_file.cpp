// Files the program keeps take their final name in one step: over the old
// file, or only where none stands, never harming a file that is there.
#include "files/DurableFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace vialdex;

namespace {

// The file is closed on return, which flushes its buffer, so the bytes are there for the sync and
// the move that follow.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, so a missing target fails the comparison with "old"
// or "new".
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT

private slots:
    // Covers the four combinations of a standing target and permission to replace it. Only a
    // standing target that must be kept refuses the move and still reads "old".
    void moveIntoPlace_data()
    {
        QTest::addColumn<bool>("targetStands");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QByteArray>("targetAfter");

        QTest::newRow("keep, nothing there") << false << false << true << QByteArray("new");
        QTest::newRow("keep, a file there") << true << false << false << QByteArray("old");
        QTest::newRow("replace, nothing there") << false << true << true << QByteArray("new");
        QTest::newRow("replace, a file there") << true << true << true << QByteArray("new");
    }

    void moveIntoPlace()
    {
        QFETCH(bool, targetStands);
        QFETCH(bool, replace);
        QFETCH(bool, moved);
        QFETCH(QByteArray, targetAfter);

        // Both names lie in one folder and so on one file system, which a one-step rename
        // requires.
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral(".pending"));
        const QString to = dir.filePath(QStringLiteral("kept.gif"));
        write(from, "new");
        if (targetStands)
            write(to, "old");
        QVERIFY(syncFile(from));

        // Cleared so that an EEXIST left by an earlier call can't pass for the reason of this
        // refusal.
        errno = 0;
        // The qualifier is needed: inside the class, the plain name finds the test slot and hides
        // the function under test.
        QCOMPARE(vialdex::moveIntoPlace(from, to, replace ? Existing::Replace : Existing::Keep), moved);
        QCOMPARE(read(to), targetAfter);
        // A refused move leaves the complete file where it was, and says why.
        QCOMPARE(QFile::exists(from), !moved);
        if (!moved)
            QCOMPARE(errno, EEXIST);
    }

    void failedSyncSaysWhy()
    {
        QTemporaryDir dir;
        errno = 0;
        // Nothing was created under this name, so the sync has to fail with ENOENT.
        QVERIFY(!syncFile(dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(errno, ENOENT);
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "test_durable_file.moc"
