#include "Search.h"

#include "records/Captions.h"
#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/RecordLimit.h"
#include "records/SkipOnFailure.h"
#include "records/TextBoxes.h"

#include "ChameleonButton.h"
#include "Platform.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>
#include <utility>

namespace vialdex {

namespace {

// The option buttons, left to right, and the column each one searches.
const std::pair<QRadioButton *Form1::Controls::*, Column> kSearchFields[] = {
    {&Form1::Controls::nameoptbtn, Column::Name},
    {&Form1::Controls::iupacoptbtn, Column::IUPAC},
    {&Form1::Controls::CASoptbtn, Column::CAS},
    {&Form1::Controls::ECoptbtn, Column::EC},
    {&Form1::Controls::mforoptbtn, Column::MolFormula},
    {&Form1::Controls::mwtoptbtn, Column::MolWeight},
    {&Form1::Controls::eqwtoptbtn, Column::EqWeight},
    {&Form1::Controls::spgroptbtn, Column::Spgr},
};

Column selectedSearchField(const Form1 &form)
{
    for (const auto &[option, column] : kSearchFields)
        if ((form.ui.*option)->isChecked())
            return column;
    throw std::logic_error("no search field is selected");
}

void showNoMatchMessage(Form1 &form)
{
    form.platform().showMessage(&form, {QStringLiteral(" No record found for this specific Search   "),
                                        QStringLiteral("Vialdex Search Result"), MessageButtons::Ok,
                                        MessageIcon::Information});
}

// A link box whose link is empty shows its placeholder.
void showLinkPlaceholders(Form1 &form)
{
    if (boxText(form.ui.Link1txt).isEmpty())
        form.ui.Text1->setText(kNoLink1);
    if (boxText(form.ui.Link2txt).isEmpty())
        form.ui.Text2->setText(kNoLink2);
}

// Enter in searchtxt runs the search while nextbtn is enabled. The filter
// never swallows the key.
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

void searchRecords(Form1 &form)
{
    if (checkRecordLimit(form)) {
        skipOnFailure([&] {
            form.Data1().recordset().FindFirst(selectedSearchField(form), form.ui.searchtxt->text());
        });
        refreshStructurePicture(form);
        refreshLinkHosts(form);
        skipOnFailure([&] {
            if (form.Data1().recordset().NoMatch())
                showNoMatchMessage(form);
        });
    }
    clearEmptyPicture(form);
    showLinkPlaceholders(form);
}

void connectSearch(Form1 &form)
{
    QObject::connect(form.ui.searchbtn, &QPushButton::clicked, &form, [&form] { searchRecords(form); });
    form.ui.searchtxt->installEventFilter(new SearchOnEnter(form, form.ui.searchtxt));
}

} // namespace vialdex
