#include "app/recordlist/RecordListWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QTableView>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vialdex {

namespace {

const QString kHeaderKey = QStringLiteral("RecordList/header");
const QString kGeometryKey = QStringLiteral("RecordList/geometry");

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

QString recordCountText(qsizetype count)
{
    const QString number = QLocale(QLocale::English).toString(static_cast<qlonglong>(count));
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(number);
}

RecordListWindow::RecordListWindow(RecordListModel::RecordsAccess records, ChooseRecord choose,
                                   const QString &settingsFile, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(std::move(records)), m_choose(std::move(choose)),
      m_settingsFile(settingsFile)
{
    setObjectName(QStringLiteral("frmRecordList"));
    setWindowTitle(QStringLiteral("Record List"));
    setAccessibleName(QStringLiteral("Record List"));
    buildControls();
    restoreSettings();
    m_table->setSortingEnabled(true); // sorts by the remembered column, or keeps the main window's order
    showCount();

    connect(m_searchBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_statusLine->clear();
        m_model.setSearchText(text);
        showCount();
    });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) { chooseRow(index.row()); });
    connect(&m_model, &RecordListModel::readFailed, this, [this](const QString &reason) {
        m_statusLine->setText(QStringLiteral("The records cannot be read: %1").arg(reason));
    });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &RecordListWindow::showCount);
    connect(&m_model, &RecordListModel::completed, this, &RecordListWindow::showCount);
    QHeaderView *header = m_table->horizontalHeader();
    connect(header, &QHeaderView::sortIndicatorChanged, this, &RecordListWindow::saveSettings);
    connect(header, &QHeaderView::sectionMoved, this, &RecordListWindow::saveSettings);
    connect(header, &QHeaderView::sectionResized, this, &RecordListWindow::saveSettings);
}

void RecordListWindow::buildControls()
{
    auto *searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setAccessibleName(QStringLiteral("Search"));
    m_searchBox->setPlaceholderText(QStringLiteral("Part of a name, CAS or EC number, formula or SMILES"));
    m_searchBox->installEventFilter(this);
    searchLabel->setBuddy(m_searchBox);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAccessibleName(QStringLiteral("Number of records"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("recordTable"));
    m_table->setAccessibleName(QStringLiteral("Records"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    // Rows of one height, so that a million of them are laid out at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->hide();
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSortIndicatorClearable(true); // a third click goes back to the main window's order
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(true);
    m_table->setColumnWidth(0, 220);
    m_table->setColumnWidth(1, 150);
    m_table->setColumnWidth(2, 140);
    m_table->setColumnWidth(3, 100);
    m_table->setColumnWidth(4, 110);

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setAccessibleName(QStringLiteral("Status"));
    m_statusLine->setWordWrap(true);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_searchBox, 1);
    searchRow->addWidget(m_countLabel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_statusLine);
    resize(900, 500);
    m_searchBox->setFocus();
}

void RecordListWindow::restoreSettings()
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    m_table->horizontalHeader()->restoreState(settings.value(kHeaderKey).toByteArray());
    if (!restoreGeometry(settings.value(kGeometryKey).toByteArray()))
        placeOverParent();
}

// The first time, the list stands over the middle of the main window and
// wholly on its screen; the window manager would put it anywhere, at the
// bottom edge on a small screen.
void RecordListWindow::placeOverParent()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // The frame is not known before the window is shown: room is left for
    // a title bar and borders of the usual size.
    constexpr int kFrameRoom = 40;
    const QRect room = owner->screen()->availableGeometry().adjusted(0, 0, -kFrameRoom, -kFrameRoom);
    QRect place(QPoint(), size().boundedTo(room.size()));
    place.moveCenter(owner->frameGeometry().center());
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width()));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height()));
    resize(place.size());
    move(place.topLeft()); // the frame's place
}

// Kept as the user changes them; a settings file that cannot be written
// leaves the list as it is.
void RecordListWindow::saveSettings() const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(kHeaderKey, m_table->horizontalHeader()->saveState());
    settings.setValue(kGeometryKey, saveGeometry());
}

void RecordListWindow::recordsChanged()
{
    m_model.recordsChanged();
}

void RecordListWindow::showCount()
{
    m_countLabel->setText(m_model.isComplete() ? recordCountText(m_model.rowCount())
                                               : QStringLiteral("Counting records..."));
}

void RecordListWindow::chooseRow(int row)
{
    const std::optional<qint64> rowId = m_model.rowIdAt(row);
    if (!rowId)
        return;
    m_statusLine->setText(m_choose(*rowId));
}

void RecordListWindow::enterList()
{
    m_table->setFocus();
    if (!m_table->currentIndex().isValid() && m_model.rowCount() > 0)
        m_table->setCurrentIndex(m_model.index(0, 0));
}

// In the search box, Down moves into the list and Enter chooses the row
// that is current there (the first, when none is).
bool RecordListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down) {
            enterList();
            return true;
        }
        if (isEnterKey(key)) {
            const QModelIndex current = m_table->currentIndex();
            chooseRow(current.isValid() ? current.row() : 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Esc reaches the window from whichever control has the focus: neither the
// search box nor the table uses it.
void RecordListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordListWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    QWidget::closeEvent(event);
}

} // namespace vialdex
