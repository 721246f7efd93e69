/*
 * Ties the record menu actions and the image button to the functions that carry them out, each
 * called with the same form.
 */
#include "Editing.h"

#include "ImageSelection.h"
#include "NewEdit.h"
#include "SaveDelete.h"

#include "records/Form1.h"

#include "ChameleonButton.h"

#include <QAction>

namespace vialdex {

void connectEditing(Form1 &form)
{
    const Form1::Controls &ui = form.ui;
    // The form is also the context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(ui.mnuNew, &QAction::triggered, &form, [&form] { newRecord(form); });
    QObject::connect(ui.mnuEdit, &QAction::triggered, &form, [&form] { editRecord(form); });
    QObject::connect(ui.mnuUpdate, &QAction::triggered, &form, [&form] { updateRecord(form); });
    QObject::connect(ui.mnuDelete, &QAction::triggered, &form, [&form] { deleteRecord(form); });
    QObject::connect(ui.browsebtn, &QPushButton::clicked, &form, [&form] { selectStructureImage(form); });
}

} // namespace vialdex
