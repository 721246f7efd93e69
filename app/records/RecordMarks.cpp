#include "app/records/RecordMarks.h"

#include "app/records/DataBinding.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "app/records/store/RecordStore.h"
#include "app/records/store/RegistryNumbers.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>

#include <memory>

namespace vialdex {

namespace {

const QString kWrongCasDigit = QStringLiteral("The check digit of this CAS Registry Number is wrong.");
const QString kWrongEcDigit = QStringLiteral("The check digit of this EC Number is wrong.");
const QString kSameCas = QStringLiteral("Another record has the same CAS Registry Number.");
const QString kSameName = QStringLiteral("Another record has the same Chemical Name.");

QAction *markOn(LineBox *box)
{
    QAction *mark = box->addAction(amberMark(), QLineEdit::TrailingPosition);
    mark->setObjectName(box->objectName() + QStringLiteral("RecordMark"));
    mark->setVisible(false);
    return mark;
}

// The name box scrolls, and has no place for an action: the dot stands at
// its right end, left of the scroll bar.
QLabel *markOn(TextBox *box)
{
    auto *mark = new QLabel(box);
    mark->setObjectName(box->objectName() + QStringLiteral("RecordMark"));
    mark->setPixmap(amberMark().pixmap(16, 16));
    mark->setFixedSize(16, 16);
    mark->move(box->width() - box->verticalScrollBar()->sizeHint().width() - 20, (box->height() - 16) / 2);
    mark->hide();
    return mark;
}

template<typename Mark>
void show(Mark *mark, const QStringList &reasons)
{
    mark->setToolTip(reasons.join(QLatin1Char('\n')));
    mark->setVisible(!reasons.isEmpty());
}

// Whether another record holds the shown record's value; false when the
// store cannot tell (the failure is the store's to report elsewhere).
bool heldByAnother(Form1 &form, Column column)
{
    bool held = false;
    skipOnFailure([&] { held = form.Data1().recordset().otherRecordHoldsCurrentValue(column); });
    return held;
}

class RecordMarks {
public:
    explicit RecordMarks(Form1 &form)
        : m_form(form), m_name(markOn(form.ui.nametxt)), m_cas(markOn(form.ui.CAStxt)), m_ec(markOn(form.ui.ECtxt))
    {
    }

    void refresh()
    {
        QStringList name, cas, ec;
        if (showsStoredRecord()) {
            const QString casNumber = m_form.ui.CAStxt->text().trimmed();
            const QString ecNumber = m_form.ui.ECtxt->text().trimmed();
            if (!casNumber.isEmpty() && !isValidCasNumber(casNumber))
                cas << kWrongCasDigit;
            if (heldByAnother(m_form, Column::CAS))
                cas << kSameCas;
            if (!ecNumber.isEmpty() && !isValidEcNumber(ecNumber))
                ec << kWrongEcDigit;
            if (heldByAnother(m_form, Column::Name))
                name << kSameName;
        }
        show(m_name, name);
        show(m_cas, cas);
        show(m_ec, ec);
    }

private:
    bool showsStoredRecord() const
    {
        const DataBinding &binding = m_form.Data1();
        return binding.hasRecordset() && binding.recordset().editMode() != RecordStore::EditMode::Adding
               && binding.recordset().currentRecord() != nullptr;
    }

    Form1 &m_form;
    QLabel *m_name;
    QAction *m_cas;
    QAction *m_ec;
};

} // namespace

QIcon amberMark()
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0x9A, 0x10));
    painter.drawEllipse(QPointF(8, 8), 4, 4);
    return QIcon(dot);
}

void installRecordMarks(Form1 &form)
{
    auto marks = std::make_shared<RecordMarks>(form);
    form.Data1().setRecordShownHandler([marks] { marks->refresh(); });
    marks->refresh();
}

} // namespace vialdex
