#include "app/records/DataBinding.h"

#include "app/records/store/RecordSet.h"
#include "app/shared/SharedRecordSet.h"

#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QLabel>

namespace vialdex {

DataBinding::DataBinding(const BoundBoxes &boxes, QLabel *positionLabel)
    : m_boxes(boxes), m_positionLabel(positionLabel)
{
}

DataBinding::~DataBinding() = default;

void DataBinding::open(const OpenProgress &progress)
{
    m_recordSet.reset(); // the file is held exclusively: let go of it before opening again
    m_sharedDisplayName.clear();
    m_sharedTablesCreated = false;
    if (m_sharedDatabase.isEmpty()) {
        m_recordSet = std::make_unique<RecordSet>(m_databaseName, m_recordSource, progress);
    } else {
        auto shared = std::make_unique<SharedRecordSet>(m_sharedDatabase, m_recordSource, m_askPassword);
        m_sharedDisplayName = shared->displayName();
        m_sharedTablesCreated = shared->tablesCreated();
        m_recordSet = std::move(shared);
    }
    ++m_opens;
    m_recordSet->setRepositionHandler([this] { showCurrentRecord(); });
    showCurrentRecord();
    if (m_onDamage)
        m_recordSet->setDamageHandler(m_onDamage); // told now when opening found it
    if (m_onLost)
        m_recordSet->setLostHandler(m_onLost);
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
    if (m_onRecordsChanged)
        m_onRecordsChanged();
}

void DataBinding::takeBackRecordset()
{
    m_lent = false;
    if (m_onRecordsChanged)
        m_onRecordsChanged();
}

RecordStore &DataBinding::recordset() const
{
    if (!m_recordSet)
        throw RecordSetError(QCoreApplication::translate("vialdex::DataBinding", "The database \"%1\" is not open.")
                                 .arg(m_databaseName));
    return *m_recordSet;
}

void DataBinding::refreshPositionLabel()
{
    m_positionLabel->setText(QString::number(recordset().AbsolutePosition() + 1));
}

// Only the boxes whose text changed since the binding filled them give
// their text: an untouched field must be stored back exactly as it was, a
// NULL as NULL and a number stored by another tool as that number. That is
// the value it was filled with, given back also after a store that failed
// took what the box held then.
void DataBinding::writeBoxesToRecord()
{
    RecordStore &records = recordset();
    if (records.editMode() == RecordStore::EditMode::None)
        throw RecordSetError(
            QCoreApplication::translate("vialdex::DataBinding", "There is no record open for change."));
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        records.setValue(m_boxes[i].column, boxChanged(i) ? boxText(m_boxes[i].box) : m_filledValues[i]);
}

bool DataBinding::boxesChanged() const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (boxChanged(i))
            return true;
    return false;
}

bool DataBinding::boxChanged(std::size_t index) const
{
    return boxText(m_boxes[index].box) != m_shownTexts[index];
}

void DataBinding::refillBoxes()
{
    fillBoxes(m_recordSet ? m_recordSet->currentRecord() : nullptr);
}

void DataBinding::showCurrentRecord()
{
    fillBoxes(m_recordSet->currentRecord());
    refreshPositionLabel();
    tellIfRecordsChanged();
    if (m_onRecordShown)
        m_onRecordShown();
}

void DataBinding::tellIfRecordsChanged()
{
    const std::pair changes{m_opens, m_recordSet->changeCount()};
    if (changes == m_toldChanges)
        return;
    m_toldChanges = changes;
    if (m_onRecordsChanged)
        m_onRecordsChanged();
}

void DataBinding::fillBoxes(const ChemicalRecord *record)
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_filledValues[i] = record ? (*record)[m_boxes[i].column] : QString();
        setBoxText(m_boxes[i].box, m_filledValues[i]);
        m_shownTexts[i] = boxText(m_boxes[i].box);
    }
}

} // namespace vialdex
