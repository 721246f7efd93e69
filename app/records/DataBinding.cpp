#include "DataBinding.h"

#include "TextBoxes.h"

#include <QLabel>

namespace vialdex {

DataBinding::DataBinding(const BoundBoxes &boxes, QLabel *positionLabel)
    : m_boxes(boxes), m_positionLabel(positionLabel)
{
}

DataBinding::~DataBinding() = default;

void DataBinding::open()
{
    m_recordSet.reset(); // the file is held exclusively: let go of it before opening again
    m_recordSet = std::make_unique<RecordSet>(m_databaseName, m_recordSource);
    m_recordSet->setRepositionHandler([this] { showCurrentRecord(); });
    showCurrentRecord();
}

void DataBinding::Refresh()
{
    if (!m_recordSet) {
        open();
        return;
    }
    m_recordSet->Refresh(m_recordSource);
}

void DataBinding::Close()
{
    m_recordSet.reset();
}

RecordSet &DataBinding::recordset() const
{
    if (!m_recordSet)
        throw RecordSetError(QStringLiteral("The database \"%1\" is not open.").arg(m_databaseName));
    return *m_recordSet;
}

void DataBinding::refreshPositionLabel()
{
    m_positionLabel->setText(QString::number(recordset().AbsolutePosition() + 1));
}

void DataBinding::writeBoxesToRecord()
{
    RecordSet &records = recordset();
    for (const BoundBox &bound : m_boxes)
        records.setValue(bound.column, boxText(bound.box));
}

void DataBinding::showCurrentRecord()
{
    fillBoxes(m_recordSet->currentRecord());
    refreshPositionLabel();
}

void DataBinding::fillBoxes(const ChemicalRecord *record)
{
    for (const BoundBox &bound : m_boxes)
        setBoxText(bound.box, record ? (*record)[bound.column] : QString());
}

} // namespace vialdex
