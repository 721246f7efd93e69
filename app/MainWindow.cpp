/*
 * Ties the user's input to commands through two constant tables and builds the main window around
 * them. A click on a menu item or button reaches its command through a lambda that connectCommands
 * sets up from kCommands; a key press goes through KeyDispatch, which is given kKeys. Several
 * commands stand in both tables with the same whenChangesCanBeSaved or readingAgain wrapper, so a
 * change to one row usually needs the same change in the other. openMainWindow creates the form,
 * names the shared database and attaches the handlers before startUp runs, and then hands the form
 * to the caller, who owns it.
 */
#include "app/MainWindow.h"

#include "app/editing/FillFromSmiles.h"
#include "app/editing/ImageSelection.h"
#include "app/editing/NewEdit.h"
#include "app/editing/ReadOnlyDatabase.h"
#include "app/editing/SaveDelete.h"
#include "app/export/ExportCommands.h"
#include "app/importwindow/ImportCommand.h"
#include "app/maintenance/Backup.h"
#include "app/maintenance/ClearDatabase.h"
#include "app/maintenance/Form3.h"
#include "app/maintenance/SelectDatabase.h"
#include "app/navigation/InputFilters.h"
#include "app/navigation/KeyDispatch.h"
#include "app/navigation/Navigation.h"
#include "app/recordlist/RecordListCommand.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/ReadableValues.h"
#include "app/records/RecordMarks.h"
#include "app/records/RecordsFolder.h"
#include "app/records/ScreenReaderNames.h"
#include "app/records/SmilesDisplay.h"
#include "app/records/StartUp.h"
#include "app/search/Search.h"
#include "app/search/SortOrder.h"
#include "app/sharedwindow/SharedDatabaseCommands.h"
#include "app/sharedcommands/SharedMaintenanceCommands.h"
#include "app/structures/StructureTable.h"
#include "app/update/UpdateCommand.h"
#include "app/web/Form2.h"
#include "app/web/InformationCommands.h"
#include "app/web/WebCommands.h"
#include "app/web/frmAbout.h"
#include "platform/ChameleonButton.h"

#include <QAction>
#include <QLabel>

namespace vialdex {

namespace {

using C = Form1::Controls;

// A command and the menu item and button that run it; either may be absent.
struct CommandRow {
    // A pointer to a member of Controls, not to a live widget, so the table can be constant and
    // serve a form that is created later.
    QAction *C::*item;
    ChameleonButton *C::*button;
    Command command;
};

// A command that reads the records again in a new order, after which what
// others changed is shown and no longer announced.
template<void (*command)(Form1 &)>
void readingAgain(Form1 &form)
{
    // The command is a template argument, so each instance is itself a function that takes only
    // the form, which is the shape both tables hold. The command runs first: the changes count as
    // seen only after the records have been read again.
    command(form);
    othersChangesSeen(form);
}

// Each row gives one connection for each control it names: the mnuFirst row makes two, since
// firstbtn runs firstRecord as well, while the browsebtn row has no menu item and makes one. A new
// command needs only a row here, and one in kKeys if it has a shortcut.
const CommandRow kCommands[] = {
    // Navigation
    {&C::mnuFirst, &C::firstbtn, firstRecord},
    {&C::mnuLast, &C::lastbtn, lastRecord},
    {&C::mnuNext, &C::nextbtn, nextRecord},
    {&C::mnuPrevious, &C::previousbtn, previousRecord},
    // Editing
    {&C::mnuNew, nullptr, whenChangesCanBeSaved<newRecord>},
    {&C::mnuEdit, nullptr, whenChangesCanBeSaved<editRecord>},
    {&C::mnuUpdate, nullptr, updateRecord},
    {&C::mnuDelete, nullptr, whenChangesCanBeSaved<deleteRecord>},
    {nullptr, &C::browsebtn, selectStructureImage},
    {&C::mnuFillFromSmiles, nullptr, fillFromSmiles},
    // Search and sort
    {nullptr, &C::searchbtn, searchRecords},
    {&C::mnuSortAZ, nullptr, readingAgain<sortAtoZ>},
    {&C::mnuSortZA, nullptr, readingAgain<sortZtoA>},
    // Database maintenance; Clear Database is the click of the hidden cleardbbtn
    {&C::mnuOptions, nullptr, showOptions},
    {&C::mnuBackup, nullptr, backupDatabaseInUse},
    {&C::mnuSelectBackup, nullptr, selectDatabaseInUse},
    {&C::mnuCopyToShared, nullptr, whenChangesCanBeSaved<copyToSharedDatabase>},
    {&C::mnuClearDB, &C::cleardbbtn, whenChangesCanBeSaved<clearDatabase>},
    // Export and print
    {&C::mnuExportSingle, nullptr, exportSingleRecord},
    {&C::mnuExportDatabase, nullptr, exportEntireDatabase},
    {&C::mnuImport, nullptr, importRecords},
    {&C::mnuPrint, nullptr, printShownRecord},
    // Web links, web search, information windows and Exit
    {&C::mnuLink1, nullptr, openLink1},
    {&C::mnuLink2, nullptr, openLink2},
    {&C::mnuGoogle, nullptr, searchTheWeb},
    {&C::mnuHomePage, nullptr, openHomePage},
    {&C::mnuVersion, nullptr, showVersionHistory},
    {&C::mnuFeatures, nullptr, showFeatures},
    {&C::mnuAbout, nullptr, showAbout},
    // The record list, beside the written commands
    {&C::mnuRecordList, nullptr, showRecordList},
    // The shared database, beside the written commands
    {&C::mnuOpenShared, nullptr, openSharedDatabase},
    {&C::mnuOpenLocal, nullptr, openLocalDatabase},
    {&C::mnuRefresh, nullptr, refreshRecords},
    {&C::mnuExit, nullptr, exitProgram},
    // Update check and download
    {&C::mnuCheckUpdate, nullptr, checkForNewerVersion},
    // Display: the hidden button that refreshes the link hosts
    {nullptr, &C::DomainName, refreshLinkHosts},
};

using Shift = KeyRow::Shift;
using When = KeyRow::When;

// The shortcut keys, in the order in which the key dispatch tries them: the
// keys of the Normal mode, then Ctrl+U of the editing modes.
const KeyRow kKeys[] = {
    {Qt::Key_E, Shift::CtrlAlone, When::Normal, whenChangesCanBeSaved<editRecord>},
    {Qt::Key_N, Shift::CtrlAlone, When::Normal, whenChangesCanBeSaved<newRecord>},
    {Qt::Key_D, Shift::CtrlAlone, When::Normal, whenChangesCanBeSaved<deleteRecord>},
    {Qt::Key_A, Shift::CtrlAlone, When::Normal, readingAgain<sortAtoZ>},
    {Qt::Key_Z, Shift::CtrlAlone, When::Normal, readingAgain<sortZtoA>},
    {Qt::Key_P, Shift::CtrlAlone, When::Normal, printShownRecord},
    {Qt::Key_B, Shift::CtrlAlone, When::Normal, backupDatabaseInUse},
    {Qt::Key_F, Shift::CtrlAlone, When::Normal, selectDatabaseInUse},
    {Qt::Key_1, Shift::Any, When::Normal, openLink1},
    {Qt::Key_2, Shift::Any, When::Normal, openLink2},
    {Qt::Key_3, Shift::Any, When::Normal, searchTheWeb},
    {Qt::Key_Up, Shift::Any, When::Normal, firstRecord},
    {Qt::Key_Down, Shift::Any, When::Normal, lastRecord},
    {Qt::Key_Right, Shift::Any, When::Normal, nextRecord},
    {Qt::Key_Left, Shift::Any, When::NormalWithPrevious, previousRecord},
    {Qt::Key_Escape, Shift::Any, When::Normal, exitProgram},
    {Qt::Key_F5, Shift::Any, When::Normal, refreshRecords},
    {Qt::Key_U, Shift::CtrlAlone, When::Editing, updateRecord},
};

// Call this once for a form. Qt does not recognise a repeated connection to a lambda, so a second
// call would make every click run its command twice.
void connectCommands(Form1 &form)
{
    for (const CommandRow &row : kCommands) {
        // A copy for the lambdas to capture by value, so they hold the command itself and do not
        // refer back to the table row.
        const Command command = row.command;
        // A null member pointer may not be applied with .*, so each control is tested before it is
        // looked up in the form.
        if (row.item)
            QObject::connect(form.ui.*row.item, &QAction::triggered, &form, [&form, command] { command(form); });
        if (row.button)
            QObject::connect(form.ui.*row.button, &QPushButton::clicked, &form, [&form, command] { command(form); });
    }
}

} // namespace

// For records kept in the program folder itself: that folder is passed on as the records path too,
// and the shared database stays at its empty default.
std::unique_ptr<Form1> openMainWindow(const QString &programFolder, Platform &platform)
{
    return openMainWindow(programFolder, RecordsFolder{programFolder, false, {}}, platform);
}

// The handlers are attached before startUp because it shows the window and opens the database; a
// signal sent during that time would otherwise find nobody listening.
std::unique_ptr<Form1> openMainWindow(const QString &programFolder, const RecordsFolder &records, Platform &platform,
                                      const QString &sharedDatabase)
{
    structures::registerStructureTable(); // the record list searches the records by structure
    auto form = std::make_unique<Form1>(programFolder, records.path, platform);
    // The handlers below keep this reference. It stays valid after the return, because returning
    // the unique_ptr moves only the pointer and leaves the Form1 where it is.
    Form1 &window = *form;
    // Has to come before startUp, which opens the database and must know by then whether a shared
    // one takes the place of the file.
    window.Data1().setSharedDatabase(sharedDatabase);
    connectCommands(window);
    new KeyDispatch(window, kKeys);
    // The same function as in the searchbtn row, so Enter in the search box and the button start
    // the same search.
    installInputFilters(window, searchRecords);
    installSmilesDisplay(window);
    addFindSimilarStructures(window);
    installRecordMarks(window);
    keepValuesReadable(window);
    nameControlsForScreenReaders(window);
    // The window is also the context object of the connection, so Qt drops the connection when the
    // window is destroyed and the captured reference is not used after that.
    QObject::connect(&window, &Form1::pictureHovered, &window, [&window] { showImagePathTooltip(window); });
    showToolTipAsPlainText(window.ui.chemstrimagebox);
    QObject::connect(&window, &Form1::reactivated, &window, [&window] { runActivationSequence(window); });
    installSharedDatabaseSupport(window);
    startUp(window, recordsFolderNotice(records, programFolder));
    followOpenDatabase(window);
    return form;
}

} // namespace vialdex
