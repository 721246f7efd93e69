/*
 * Puts an amber dot on the name, CAS and EC boxes when the shown record's value is doubtful, with
 * the reasons in the tooltip. The binding's record-shown handler runs a refresh that gathers the
 * reasons for each box anew and then shows or hides its dot. CAS and EC numbers are tested for
 * their check digit, CAS numbers and names for another record that holds the same value.
 */
#include "app/records/RecordMarks.h"

#include "app/records/DataBinding.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "app/records/store/RecordStore.h"
#include "app/records/store/RegistryNumbers.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>

#include <memory>
#include <optional>

namespace vialdex {

namespace {

QString marksText(const char *text)
{
    return QCoreApplication::translate("vialdex::RecordMarks", text);
}

QString wrongCasDigit() { return marksText("The check digit of this CAS Registry Number is wrong."); }
QString wrongEcDigit() { return marksText("The check digit of this EC Number is wrong."); }

// Which other record holds the value, by its place in the present order
// and its name: "Record 1,234 (CAFFEINE) has the same CAS Registry Number."
QString heldByText(Column column, int position, const QString &name)
{
    // Every column other than CAS gets the name wording, so a further column would need texts of
    // its own.
    const bool byCas = column == Column::CAS;
    if (position < 0)
        return byCas ? marksText("Another record has the same CAS Registry Number.")
                     : marksText("Another record has the same Chemical Name.");
    // Positions count from 0 and are shown from 1, with English grouping whatever the desktop's
    // language: 1233 becomes "1,234".
    const QString place = QLocale(QLocale::English).toString(position + 1);
    if (name.isEmpty())
        return (byCas ? marksText("Record %1 has the same CAS Registry Number.")
                      : marksText("Record %1 has the same Chemical Name."))
            .arg(place);
    // Both values go in with one arg call, so a "%1" inside a record's name is not taken for a
    // placeholder.
    return (byCas ? marksText("Record %1 (%2) has the same CAS Registry Number.")
                  : marksText("Record %1 (%2) has the same Chemical Name."))
        .arg(place, name);
}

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
    // Worked out once from the box's present size, so the box must have its final size by now. The
    // 20 pixels are the dot's 16 and a gap of 4: in a box 300 wide with a scroll bar of 15, the
    // dot starts at 265.
    mark->move(box->width() - box->verticalScrollBar()->sizeHint().width() - 20, (box->height() - 16) / 2);
    mark->hide();
    return mark;
}

// A template because QLabel and QAction share no base class that has both setters.
template<typename Mark>
void show(Mark *mark, const QStringList &reasons)
{
    mark->setToolTip(reasons.join(QLatin1Char('\n')));
    mark->setVisible(!reasons.isEmpty());
}

// Why the shown record's value is marked when another record holds it too,
// or nothing; nothing too when the store cannot tell (the failure is the
// store's to report elsewhere).
std::optional<QString> heldByAnother(Form1 &form, Column column)
{
    std::optional<QString> reason;
    skipOnFailure([&] {
        const RecordStore &set = form.Data1().recordset();
        const std::optional<qint64> row = set.otherHolderOfCurrentValue(column);
        if (!row)
            return;
        const std::optional<ChemicalRecord> holder = set.recordAtRow(*row);
        // A holder that cannot be fetched gives an empty name, and heldByText then names the place
        // alone.
        reason = heldByText(column, set.positionOfRow(*row),
                            holder ? (*holder)[Column::Name].trimmed() : QString());
    });
    return reason;
}

// Holds plain pointers to the dots, which belong to their boxes.
class RecordMarks {
public:
    explicit RecordMarks(Form1 &form)
        : m_form(form), m_name(markOn(form.ui.nametxt)), m_cas(markOn(form.ui.CAStxt)), m_ec(markOn(form.ui.ECtxt))
    {
    }

    void refresh()
    {
        // The lists start empty, so when no stored record is shown the calls at the end hide all
        // three dots left from the record before.
        QStringList name, cas, ec;
        if (showsStoredRecord()) {
            const QString casNumber = m_form.ui.CAStxt->text().trimmed();
            const QString ecNumber = m_form.ui.ECtxt->text().trimmed();
            // An empty number is not marked as wrong. When both reasons apply, the check digit
            // comes first in the tooltip and the other record on the next line.
            if (!casNumber.isEmpty() && !isValidCasNumber(casNumber))
                cas << wrongCasDigit();
            if (const std::optional<QString> held = heldByAnother(m_form, Column::CAS))
                cas << *held;
            if (!ecNumber.isEmpty() && !isValidEcNumber(ecNumber))
                ec << wrongEcDigit();
            if (const std::optional<QString> held = heldByAnother(m_form, Column::Name))
                name << *held;
        }
        show(m_name, name);
        show(m_cas, cas);
        show(m_ec, ec);
    }

private:
    bool showsStoredRecord() const
    {
        // The order of the tests matters: the record set is asked for only once hasRecordset has
        // said there is one. A record being added gets no marks.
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
    // A circle 8 pixels across in the middle of the 16 pixel square, with 4 clear pixels on each
    // side.
    painter.drawEllipse(QPointF(8, 8), 4, 4);
    return QIcon(dot);
}

void installRecordMarks(Form1 &form)
{
    // The handler's copy of the shared pointer keeps the marks alive after this function returns.
    auto marks = std::make_shared<RecordMarks>(form);
    form.Data1().setRecordShownHandler([marks] { marks->refresh(); });
    // Marks a record that is already shown, without waiting for the handler's next call.
    marks->refresh();
}

} // namespace vialdex
