#include "MainWindow.h"

#include "editing/ImageSelection.h"
#include "editing/NewEdit.h"
#include "editing/SaveDelete.h"
#include "navigation/Navigation.h"
#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/StartUp.h"
#include "records/TextBoxes.h"
#include "search/Search.h"
#include "search/SortOrder.h"

#include "ChameleonButton.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>

namespace vialdex {

namespace {

using Command = void (*)(Form1 &);
using C = Form1::Controls;

// A command and the menu item and button that run it; either may be absent.
struct CommandRow {
    QAction *C::*item;
    ChameleonButton *C::*button;
    Command command;
};

const CommandRow kCommands[] = {
    // Navigation
    {&C::mnuFirst, &C::firstbtn, firstRecord},
    {&C::mnuLast, &C::lastbtn, lastRecord},
    {&C::mnuNext, &C::nextbtn, nextRecord},
    {&C::mnuPrevious, &C::previousbtn, previousRecord},
    // Editing
    {&C::mnuNew, nullptr, newRecord},
    {&C::mnuEdit, nullptr, editRecord},
    {&C::mnuUpdate, nullptr, updateRecord},
    {&C::mnuDelete, nullptr, deleteRecord},
    {nullptr, &C::browsebtn, selectStructureImage},
    // Search and sort
    {nullptr, &C::searchbtn, searchRecords},
    {&C::mnuSortAZ, nullptr, sortAtoZ},
    {&C::mnuSortZA, nullptr, sortZtoA},
    // Display: the hidden button that refreshes the link hosts
    {nullptr, &C::DomainName, refreshLinkHosts},
};

void connectCommands(Form1 &form)
{
    for (const CommandRow &row : kCommands) {
        const Command command = row.command;
        if (row.item)
            QObject::connect(form.ui.*row.item, &QAction::triggered, &form, [&form, command] { command(form); });
        if (row.button)
            QObject::connect(form.ui.*row.button, &QPushButton::clicked, &form, [&form, command] { command(form); });
    }
}

// Enter in searchtxt runs the search while nextbtn is enabled (the Normal
// mode). The filter never swallows the key: the box still gets it.
class SearchOnEnter : public QObject {
public:
    SearchOnEnter(Form1 &form, QObject *parent) : QObject(parent), m_form(form) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_form.ui.nextbtn->isEnabled())
                searchRecords(m_form);
        }
        return false;
    }

private:
    Form1 &m_form;
};

} // namespace

std::unique_ptr<Form1> openMainWindow(const QString &programFolder, Platform &platform)
{
    auto form = std::make_unique<Form1>(programFolder, platform);
    Form1 &window = *form;
    connectCommands(window);
    window.ui.searchtxt->installEventFilter(new SearchOnEnter(window, window.ui.searchtxt));
    QObject::connect(&window, &Form1::pictureHovered, &window, [&window] { showImagePathTooltip(window); });
    showToolTipAsPlainText(window.ui.chemstrimagebox);
    QObject::connect(&window, &Form1::reactivated, &window, [&window] { runActivationSequence(window); });
    startUp(window);
    return form;
}

} // namespace vialdex
