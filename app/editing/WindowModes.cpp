/*
 * Switches the main window between Normal, Edit Data and New Data by changing its controls
 * directly, with no separate mode variable. Each mode function shows one mode label, locks or
 * opens the entry fields, sets up the search box and then applies its column of one availability
 * table. New Data leaves some controls as it finds them, so it relies on being entered from
 * Normal. The visible label doubles as the record of the mode, which isNewDataMode reads back.
 */
#include "app/editing/WindowModes.h"

#include "app/records/Captions.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <variant>

namespace vialdex {

namespace {

// What a mode switch does to a control's availability.
enum class Cell : unsigned char { Enabled, Disabled, Untouched };
constexpr Cell E = Cell::Enabled;
constexpr Cell D = Cell::Disabled;
// Entered from Edit Data instead, New Data would keep the search button disabled.
constexpr Cell K = Cell::Untouched; // "as in Normal": New Data is entered from Normal only

using C = Form1::Controls;
using Control = std::variant<ChameleonButton *C::*, LineBox *C::*, QAction *C::*, QMenu *C::*>;

// The control is held as a pointer to a member of the form's controls, so one constant table can
// serve whatever form is passed in.
struct AvailabilityRow {
    Control control;
    Cell normal, editData, newData;
};

// The rows of the mode table that only enable or disable a control.
const AvailabilityRow kAvailability[] = {
    //  control                normal  edit  new
    {&C::searchbtn,            E,      D,    K},
    {&C::browsebtn,            D,      E,    E},
    {&C::Text1,                D,      E,    E},
    {&C::Text2,                D,      E,    E},
    {&C::firstbtn,             E,      D,    D},
    {&C::previousbtn,          E,      D,    D},
    {&C::nextbtn,              E,      D,    D},
    {&C::lastbtn,              E,      D,    D},
    {&C::mnuFirst,             E,      D,    D},
    {&C::mnuPrevious,          E,      D,    D},
    {&C::mnuNext,              E,      D,    D},
    {&C::mnuLast,              E,      D,    D},
    {&C::mnuNew,               E,      D,    D},
    {&C::mnuEdit,              E,      D,    D},
    {&C::mnuDelete,            E,      D,    D},
    {&C::mnuUpdate,            D,      E,    E},
    {&C::mnuFillFromSmiles,    D,      E,    E},
    {&C::mnuLink1,             E,      D,    D},
    {&C::mnuLink2,             E,      D,    D},
    {&C::mnuGoogle,            E,      D,    D},
    {&C::mnuExport,            E,      D,    D},
    {&C::mnuExportSingle,      E,      D,    D},
    {&C::mnuExportDatabase,    E,      D,    D},
    {&C::mnuImport,            E,      D,    D},
    {&C::mnuBackup,            E,      D,    D},
    {&C::mnuClearDB,           E,      D,    D},
    {&C::mnuOpenShared,        E,      D,    D},
    {&C::mnuOpenLocal,         E,      D,    D},
    {&C::mnuRefresh,           E,      D,    D},
    {&C::mnuSelectBackup,      E,      D,    K},
    {&C::mnuCopyToShared,      E,      D,    D},
    {&C::mnuPrint,             E,      D,    D},
    {&C::mnuExit,              E,      D,    D},
    {&C::mnuSortAZ,            E,      D,    D},
    {&C::mnuSortZA,            E,      D,    D},
    {&C::mnuOptions,           E,      D,    D},
    {&C::mnuHomePage,          E,      D,    D},
    {&C::mnuVersion,           E,      D,    D},
    {&C::mnuCheckUpdate,       E,      D,    D},
    {&C::mnuFeatures,          E,      D,    D},
    {&C::mnuAbout,             E,      D,    D},
};

void setAvailable(QWidget *widget, bool on) { widget->setEnabled(on); }
void setAvailable(QAction *item, bool on) { item->setEnabled(on); }
// A QMenu is also a QWidget, so without this overload the widget one would be chosen; the menu's
// action is what greys its entry in the parent menu.
void setAvailable(QMenu *menu, bool on) { menu->menuAction()->setEnabled(on); }

// The column is a pointer to one of the three Cell members. For searchbtn, editData yields D and
// disables it, while newData yields K and skips it.
void applyAvailability(Form1 &form, Cell AvailabilityRow::*column)
{
    for (const AvailabilityRow &row : kAvailability) {
        const Cell cell = row.*column;
        if (cell == Cell::Untouched)
            continue;
        // The variant's type picks the setAvailable overload at compile time; both buttons and
        // line boxes go to the QWidget one.
        std::visit([&form, cell](auto member) { setAvailable(form.ui.*member, cell == Cell::Enabled); },
                   row.control);
    }
}

// The label passed must be one of these three, or all of them end up hidden.
void showModeLabel(Form1 &form, QLabel *shown)
{
    for (QLabel *label : {form.ui.Label10, form.ui.Label9, form.ui.Label17})
        label->setVisible(label == shown);
}

// The nineteen entry fields: locked and white in Normal mode, open for
// typing and light yellow while a record is edited or entered.
void setEntryFieldsEditable(Form1 &form, bool editable)
{
    if (editable)
        form.unlockEntryFields();
    else
        form.lockEntryFields();
    form.setEntryFieldsBackground(
        colorFromBgr(editable ? Form1::kEditingFieldBackground : Form1::kNormalFieldBackground));
}

} // namespace

// Clears the search text too, so a caller that still needs it must save it first, as
// giveUpNewRecord does.
void setNormalMode(Form1 &form)
{
    showModeLabel(form, form.ui.Label10);
    setEntryFieldsEditable(form, false);
    form.ui.searchtxt->clear();
    form.ui.searchtxt->setReadOnly(false);
    applyAvailability(form, &AvailabilityRow::normal);
}

void setEditDataMode(Form1 &form)
{
    showModeLabel(form, form.ui.Label9);
    setEntryFieldsEditable(form, true);
    form.ui.searchtxt->clear();
    // Normal mode must undo this, as New Data never touches the read-only state of the search box.
    form.ui.searchtxt->setReadOnly(true);
    applyAvailability(form, &AvailabilityRow::editData);
}

void setNewDataMode(Form1 &form)
{
    showModeLabel(form, form.ui.Label17);
    setEntryFieldsEditable(form, true);
    // Emptied so that link text left from the previous record cannot be stored with the new one on
    // Update.
    form.ui.Text1->clear();
    form.ui.Text2->clear();
    form.ui.searchtxt->clear();
    applyAvailability(form, &AvailabilityRow::newData);
    form.setWindowTitle(kVialdexCaption);
}

bool isNewDataMode(const Form1 &form)
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // whole window is not on screen.
    return !form.ui.Label17->isHidden();
}

} // namespace vialdex
