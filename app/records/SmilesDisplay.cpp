#include "app/records/SmilesDisplay.h"

#include "app/chemistry/Agreement.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/records/Form1.h"
#include "app/records/RecordMarks.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <stdexcept>

namespace vialdex {

namespace {

using chemistry::SmilesChemistry;

// One box that may disagree with the SMILES code: its mark, and the tooltip
// it has when it agrees.
struct MarkedBox {
    LineBox *box = nullptr;
    QAction *mark = nullptr;
    QString ownTooltip;

    void show(bool disagrees, const QString &note) const
    {
        mark->setVisible(disagrees);
        mark->setToolTip(disagrees ? note : QString());
        box->setToolTip(disagrees ? note : ownTooltip);
    }
};

MarkedBox markBox(LineBox *box, const QIcon &icon)
{
    QAction *mark = box->addAction(icon, QLineEdit::TrailingPosition);
    mark->setObjectName(box->objectName() + QStringLiteral("SmilesMark"));
    mark->setVisible(false);
    return {box, mark, box->toolTip()};
}

// The window's part: its chemistry, its marks, and which picture of the box
// was drawn here.
class SmilesDisplay : public QObject {
public:
    explicit SmilesDisplay(Form1 &form)
        : QObject(&form), m_form(form), m_formula(markBox(form.ui.mfortxt, amberMark())),
          m_weight(markBox(form.ui.mwttxt, amberMark()))
    {
        setObjectName(QStringLiteral("SmilesDisplay"));
    }

    SmilesChemistry &chemistry() { return m_chemistry; }

    void show(bool recordPictureShown)
    {
        if (!recordPictureShown)
            showDrawnStructure();
        showAgreement();
    }

    // While the user types the code, the drawing follows it, unless the
    // record has a picture of its own in the box.
    void smilesTyped()
    {
        if (m_form.ui.chemstrimagebox->pixmap().isNull() || showsDrawing())
            showDrawnStructure();
        showAgreement();
    }

    void showAgreement()
    {
        const chemistry::SmilesResult result = m_chemistry.read(smiles());
        if (result.reading != chemistry::SmilesReading::Read) {
            m_formula.show(false, {});
            m_weight.show(false, {});
            return;
        }
        const chemistry::Agreement agreement =
            chemistry::agreementWith(result.facts, m_form.ui.mfortxt->text(), m_form.ui.mwttxt->text());
        m_formula.show(!agreement.formulaAgrees, agreement.note);
        m_weight.show(!agreement.weightAgrees, agreement.note);
    }

private:
    QString smiles() const { return m_form.ui.smilestxt->toPlainText(); }

    bool showsDrawing() const
    {
        const QPixmap shown = m_form.ui.chemstrimagebox->pixmap();
        return !shown.isNull() && shown.cacheKey() == m_drawnKey;
    }

    void showDrawnStructure()
    {
        QLabel *box = m_form.ui.chemstrimagebox;
        const qreal ratio = box->devicePixelRatioF();
        const QImage drawn = m_chemistry.picture(smiles(), box->contentsRect().size() * ratio,
                                                 chemistry::Caption::DrawnFromSmiles);
        if (drawn.isNull()) {
            if (showsDrawing())
                box->clear(); // drawn for another code
            return;
        }
        QPixmap picture = QPixmap::fromImage(drawn);
        picture.setDevicePixelRatio(ratio);
        m_drawnKey = picture.cacheKey();
        box->setPixmap(picture);
    }

    Form1 &m_form;
    SmilesChemistry m_chemistry;
    MarkedBox m_formula, m_weight;
    qint64 m_drawnKey = 0;
};

SmilesDisplay *displayOf(Form1 &form)
{
    return form.findChild<SmilesDisplay *>(QStringLiteral("SmilesDisplay"), Qt::FindDirectChildrenOnly);
}

// A refresh for what the user types; the program's own changes of a
// locked box (the binding moving to another record) wait for the commands'
// refresh.
template<typename Box>
void whenTyped(Box *box, SmilesDisplay *display, void (SmilesDisplay::*refresh)())
{
    QObject::connect(box, &Box::textChanged, display, [box, display, refresh] {
        if (!isBoxLocked(box))
            (display->*refresh)();
    });
}

} // namespace

void installSmilesDisplay(Form1 &form)
{
    auto *display = new SmilesDisplay(form);
    whenTyped(form.ui.smilestxt, display, &SmilesDisplay::smilesTyped);
    whenTyped(form.ui.mfortxt, display, &SmilesDisplay::showAgreement);
    whenTyped(form.ui.mwttxt, display, &SmilesDisplay::showAgreement);
}

void showWhatSmilesGives(Form1 &form, bool recordPictureShown)
{
    if (SmilesDisplay *display = displayOf(form))
        display->show(recordPictureShown);
}

chemistry::SmilesChemistry &smilesChemistry(Form1 &form)
{
    SmilesDisplay *display = displayOf(form);
    if (!display)
        throw std::logic_error("the window has no SMILES display");
    return display->chemistry();
}

} // namespace vialdex
