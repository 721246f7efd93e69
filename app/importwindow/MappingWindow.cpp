/*
 * Lets the user match each column of an imported file to a field and see at once how the first
 * rows come out. The constructor fills one combo box per file column from the proposed mapping,
 * and from then on those boxes hold the current matches. A change in a box runs showPreview, which
 * reads them back through mapping() and builds the shown records anew. The table is kept by
 * reference, so it must outlive the window.
 */
#include "app/importwindow/MappingWindow.h"

#include "app/records/FieldFacts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vialdex {

QString MappingWindow::leftOutText()
{
    return tr("(not imported)");
}

QString MappingWindow::fieldText(Column column)
{
    const QString name = QString::fromLatin1(columnName(column));
    const QString caption = fieldFacts(column).caption;
    // Name and caption go into one arg call, so a "%2" inside the name would not be taken for a
    // place marker.
    return caption.isEmpty() || caption == name ? name : QStringLiteral("%1 (%2)").arg(name, caption);
}

MappingWindow::MappingWindow(const ImportTable &table, const ColumnMapping &proposed, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("MappingWindow"));
    setWindowTitle(tr("Import - Match the Columns"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Choose the field that each column of the file fills:"), this));

    auto *matches = new QTableWidget(static_cast<int>(table.headers.size()), 2, this);
    matches->setObjectName(QStringLiteral("matches"));
    matches->setHorizontalHeaderLabels({tr("Column of the file"), tr("Vialdex field")});
    matches->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < table.headers.size(); ++i) {
        auto *header = new QTableWidgetItem(table.headers[i]);
        header->setFlags(Qt::ItemIsEnabled);
        matches->setItem(i, 0, header);
        auto *choice = new QComboBox(matches);
        // Entry 0 carries no data, and mapping() tells a left-out column by that.
        choice->addItem(leftOutText());
        for (Column column : kAllColumns)
            choice->addItem(fieldText(column), static_cast<int>(column));
        // A proposal shorter than the headers leaves the remaining columns out instead of being
        // read past its end.
        const auto proposedField =
            static_cast<std::size_t>(i) < proposed.size() ? proposed[static_cast<std::size_t>(i)] : std::nullopt;
        // The fields start at entry 1, so the field with index 3 is entry 4. This relies on
        // kAllColumns running in the order of columnIndex.
        choice->setCurrentIndex(proposedField ? static_cast<int>(columnIndex(*proposedField)) + 1 : 0);
        // Connected after the proposal is set, because showPreview uses m_preview, which is still
        // null here.
        connect(choice, &QComboBox::currentIndexChanged, this, &MappingWindow::showPreview);
        matches->setCellWidget(i, 1, choice);
        m_choices.push_back(choice);
    }
    // The file's column names are read whole, the header's caption too.
    matches->resizeColumnToContents(0);
    layout->addWidget(matches);

    layout->addWidget(new QLabel(tr("The first rows as they will be stored:"), this));
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_preview);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 560);
    // Setting the proposed matches drew nothing, so the first preview is drawn here, once its
    // table exists.
    showPreview();
}

ColumnMapping MappingWindow::mapping() const
{
    ColumnMapping result;
    for (const QComboBox *choice : m_choices) {
        const QVariant field = choice->currentData();
        result.push_back(field.isValid() ? std::optional<Column>(static_cast<Column>(field.toInt())) : std::nullopt);
    }
    return result;
}

// One column per field, in the order of DATA1; a field no column fills
// stays empty.
void MappingWindow::showPreview()
{
    const ColumnMapping current = mapping();
    const int rows = std::min(kShownRows, static_cast<int>(m_table.rows.size()));
    // This removes the header labels along with the cells, so the labels are set again on each
    // run.
    m_preview->clear();
    m_preview->setRowCount(rows);
    m_preview->setColumnCount(static_cast<int>(kColumnCount));
    m_preview->setHorizontalHeaderLabels(columnNames());
    for (int r = 0; r < rows; ++r) {
        const ChemicalRecord record = recordOfRow(m_table.rows[static_cast<std::size_t>(r)], current);
        for (Column column : kAllColumns)
            m_preview->setItem(r, static_cast<int>(columnIndex(column)), new QTableWidgetItem(record[column]));
    }
}

} // namespace vialdex
