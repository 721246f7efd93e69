// The choice of the structure picture: shown, stored as a path that keeps
// working when the program folder moves, and choices that show nothing new.
#include "app/editing/CloseButton.h"
#include "app/editing/ImageSelection.h"
#include "app/navigation/Navigation.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/editing/EditingTest.h"
#include "tests/support/WindowTest.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

// Drives the browse button of the main form with scripted dialog answers and follows the chosen
// path through the boxes, the picture and the database. The window tests go to a record, trigger
// Edit, queue an answer, click browse and then trigger Update to save the record. The answer has
// to be queued before the click, because the dialog is asked for during it. The path rule is also
// checked without a window, by calling imagePathToStore on a table of locations.
class TestImageSelection : public EditingTest {
    Q_OBJECT

private slots:
    void init() { newFolderWithPictures(); }
    // Qt Test runs this after a failed check too, so no window outlives its test. It also runs
    // after tests that closed the window themselves, so closeWindow has to accept that.
    void cleanup() { closeWindow(); }

    // The picture shows before the record is saved, and its path is stored
    // with it.
    void chosenPictureIsShownAndStored()
    {
        Form1 &form = openOn(numberedRecords(25));
        goToRecord(form, 7);
        trigger(form.ui.mnuEdit);
        form.ui.searchtxt->setText(QStringLiteral("typed"));
        const QString picture = m_folder->filePath(QStringLiteral("Structures/green.gif"));
        m_platform.answerFileDialog(picture);

        form.ui.browsebtn->click();

        QCOMPARE(m_platform.openDialogs.size(), std::size_t(1));
        const FileDialogRequest &dialog = m_platform.openDialogs.front();
        QCOMPARE(dialog.title, QStringLiteral("Browse GIF Image File"));
        QCOMPARE(dialog.initialFolder, m_folder->filePath(QStringLiteral("Structures")));
        QCOMPARE(dialog.filter, QStringLiteral("GIF Images|*.GIF"));
        QVERIFY(form.ui.searchtxt->text().isEmpty());
        // Text8 holds the path as it will be stored, relative to the program folder, while Text5
        // holds the full path of the same file.
        QCOMPARE(form.ui.Text8->text(), QStringLiteral("Structures/green.gif"));
        QCOMPARE(form.ui.Text5->text(), picture);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));

        trigger(form.ui.mnuUpdate);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));
        QCOMPARE(storedAfterClosing()[6][Column::Image], QStringLiteral("Structures/green.gif"));
    }

    // A picture chosen inside the program folder is still found after the
    // whole folder moved elsewhere; one chosen outside keeps its path.
    void chosenPictureKeepsWorkingWhenTheProgramFolderMoves()
    {
        QTemporaryDir outside;
        const QString outsidePicture = QDir(outside.path()).filePath(QStringLiteral("yellow.gif"));
        QFile file(outsidePicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(onePixelGif(Qt::yellow));
        file.close();
        Form1 &form = openOn(numberedRecords(3));
        for (const auto &[n, picture] : {std::pair{1, m_folder->filePath(QStringLiteral("Structures/green.gif"))},
                                         std::pair{2, outsidePicture}}) {
            goToRecord(form, n);
            trigger(form.ui.mnuEdit);
            m_platform.answerFileDialog(picture);
            click(form.ui.browsebtn);
            trigger(form.ui.mnuUpdate);
        }
        // The window goes first, so that the database is copied with both updates written and no
        // form still using it.
        closeWindow();

        const ProgramFolder moved;
        QVERIFY(QFile::copy(m_folder->databasePath(), moved.databasePath()));
        moved.writePicture(QStringLiteral("Structures/green.gif"), Qt::green);
        // With the old folder given up, a full path into it is no use any more, and green has to
        // come from the copy in moved. m_folder is null from here on.
        m_folder.reset();
        // The second window gets a platform of its own. Locals are destroyed in reverse order, so
        // again goes before the platform and the folder it was opened with.
        ScriptedPlatform platform;
        const auto again = openForm(moved, platform);
        QCOMPARE(again->ui.Text8->text(), QStringLiteral("Structures/green.gif"));
        QCOMPARE(again->ui.Text5->text(), moved.filePath(QStringLiteral("Structures/green.gif")));
        QCOMPARE(shownPictureColor(again->ui.chemstrimagebox), QColor(Qt::green));
        nextRecord(*again);
        QCOMPARE(again->ui.Text8->text(), outsidePicture);
        QCOMPARE(shownPictureColor(again->ui.chemstrimagebox), QColor(Qt::yellow));
    }

    void imagePathToStore_data()
    {
        QTest::addColumn<QString>("chosen"); // %1: the program folder, %2: another folder
        QTest::addColumn<QString>("stored");

        QTest::newRow("in Structures") << "%1/Structures/benzene.gif" << "Structures/benzene.gif";
        QTest::newRow("at the top of the folder") << "%1/benzene.gif" << "benzene.gif";
        QTest::newRow("deeper down") << "%1/Structures/old/benzene.gif" << "Structures/old/benzene.gif";
        QTest::newRow("spelled with dots") << "%1/Structures/../Structures/./benzene.gif" << "Structures/benzene.gif";
        // The text of this path lies under %2, yet the file lies in the program folder, so the
        // link has to be followed to find that out.
        QTest::newRow("through a link to the folder") << "%2/link/Structures/benzene.gif" << "Structures/benzene.gif";
        QTest::newRow("outside") << "%2/benzene.gif" << "%2/benzene.gif";
        // Comparing only the beginning of the text would take %1-old as inside %1; the match has
        // to end at a separator.
        QTest::newRow("a folder whose name begins the same") << "%1-old/benzene.gif" << "%1-old/benzene.gif";
        // Cut down to C:benzene.gif, this would read as a path on drive C, so the full path is
        // kept although the file is inside the folder.
        QTest::newRow("a name that reads as a drive") << "%1/C:benzene.gif" << "%1/C:benzene.gif";
    }

    void imagePathToStore()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QTemporaryDir other;
        m_folder->writePicture(QStringLiteral("Structures/benzene.gif"), Qt::black);
        QVERIFY(QFile::link(m_folder->path(), QDir(other.path()).filePath(QStringLiteral("link"))));
        const auto fill = [&](const QString &text) {
            return QString(text)
                .replace(QStringLiteral("%1"), m_folder->path())
                .replace(QStringLiteral("%2"), other.path());
        };
        // The namespace is spelled out because the slot of the same name hides the function inside
        // this class.
        QCOMPARE(vialdex::imagePathToStore(fill(chosen), m_folder->path()), fill(stored));
    }

    void pictureChoiceThatShowsNoNewPicture_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("file"); // chosen, in the program folder
        QTest::newRow("cancelled") << true << "";
        QTest::newRow("not a picture") << false << "Structures/notes.gif";
        QTest::newRow("missing file") << false << "Structures/gone.gif";
    }

    // A cancelled dialog changes nothing. Any file chosen is taken, even
    // one that cannot be shown: the picture box then shows none, never the
    // picture the record had before.
    void pictureChoiceThatShowsNoNewPicture()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, file);
        m_folder->writeFile(QStringLiteral("Structures/notes.gif"), "Not a picture at all.\n");
        Form1 &form = openOn(numberedRecords(25));
        goToRecord(form, 7);
        trigger(form.ui.mnuEdit);
        const QString storedImage = form.ui.Text8->text();
        const QString chosen = m_folder->filePath(file);
        // An empty optional stands for a cancelled dialog. The other branch is written as an
        // optional so that both have a common type.
        m_platform.answerFileDialog(cancel ? std::nullopt : std::optional<QString>(chosen));

        form.ui.browsebtn->click();

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.Text8->text(), cancel ? storedImage : file);
        // An invalid QColor stands for an empty picture box. Red is the picture record 7 had
        // before, so red after choosing notes.gif would mean that the old picture stayed.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), cancel ? QColor(Qt::red) : QColor());
        trigger(form.ui.mnuUpdate);
        QCOMPARE(storedAfterClosing()[6][Column::Image], cancel ? storedImage : file);
    }
};

QTEST_MAIN(TestImageSelection)
#include "test_image_selection.moc"
