#pragma once

#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QColor>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <vector>

// What the tests of the editing commands share: fixture records, the steps
// of a user's way through the window, and what the window shows.
namespace vialdex::test {

inline const QString kNoNameText = QStringLiteral("  No chemical name. Record is not saved.  ");
inline const QString kConfirmDeleteText = QStringLiteral(" Are you sure, you want to delete this record?");
inline const QString kDeletedText = QStringLiteral("Your selected record has been deleted forever");
inline const QString kNothingSavedText = QStringLiteral("No record was open for change, so nothing was saved.");
inline const QString kGiveUpNewRecordText = QStringLiteral("The new record has not been saved. Give it up and search?");
inline const QColor kWhite(255, 255, 255);
inline const QColor kLightYellow(255, 255, 192);

// The navigation, sort, export, maintenance, web and information commands:
// every way of leaving the record.
inline const QStringList kWaysOut = {
    "firstbtn", "previousbtn", "nextbtn", "lastbtn", "mnuFirst", "mnuPrevious", "mnuNext", "mnuLast",
    "mnuNew", "mnuEdit", "mnuDelete", "mnuLink1", "mnuLink2", "mnuGoogle", "mnuExport", "mnuExportSingle",
    "mnuExportDatabase", "mnuImport", "mnuBackup", "mnuClearDB", "mnuCopyToShared", "mnuPrint", "mnuExit", "mnuSortAZ", "mnuSortZA",
    "mnuOptions", "mnuHomePage", "mnuVersion", "mnuCheckUpdate", "mnuFeatures", "mnuAbout"};
inline const QStringList kEditingCommands = {"browsebtn", "mnuUpdate", "mnuFillFromSmiles", "Text1", "Text2"};

// What the window shows of its current record: the bound boxes, the
// position and the link hosts.
struct ShownRecord {
    QStringList boxes;
    int position = 0;
    QString host1, host2;
};

// "CHEMICAL 01", "CHEMICAL 02", ...
QString numberedName(int n);

// Records "CHEMICAL 01" ... with both links; odd ones show the red picture,
// even ones the blue.
std::vector<ChemicalRecord> numberedRecords(int count);

// Typing replaces what the box held.
void retype(QWidget *box, const QString &text);

void goToRecord(Form1 &form, int n);

// Enabled state of a control or menu item found by name.
bool isAvailable(const Form1 &form, const QString &name);

QString visibleModeLabel(const Form1 &form);

// A failure of the database, told with its reason.
void verifyFailureMessage(const MessageBoxRequest &message, const QString &what);

// One step of a user's way through the window: "new", "edit", "update",
// "update if offered" (the user takes Update when the Record menu offers
// it), "search:TEXT" (typed into the search box, then the Search button),
// "type:BOX:TEXT" (typed at the end of what the box holds).
void runStep(Form1 &form, const QString &step);

ShownRecord shownRecord(Form1 &form);

// The window shows the record at its position exactly as the file holds
// it (no box shows a value that was not stored), or nothing at all when no
// record is current.
void verifyShownAsStored(const ShownRecord &shown, const std::vector<ChemicalRecord> &stored);

// The base of the editing tests: a program folder with three pictures, and
// a way to make the next write of the database fail.
class EditingTest : public WindowTest {
protected:
    // A fresh program folder with the red, blue and green pictures.
    void newFolderWithPictures();

    QString journalPath() const { return m_folder->databasePath() + QStringLiteral("-journal"); }

    // SQLite cannot create its rollback journal where a folder of that name
    // stands, so the next write fails and leaves the file as it was. Works
    // whoever runs the tests, unlike file permissions.
    void blockWrites() const { QVERIFY(QDir().mkdir(journalPath())); }
    void unblockWrites() const { QVERIFY(QDir().rmdir(journalPath())); }
};

} // namespace vialdex::test
