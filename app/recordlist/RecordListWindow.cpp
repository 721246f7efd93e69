/*
 * Runs the record list window: search controls on top, the table of a RecordListModel below, and a
 * status line. A change to a search control ends in searchChanged, which stops a running structure
 * search and then either gives the text to the model or calls startStructureSearch. Hits and the
 * end of a background search come back as queued calls, so the widgets and the model are touched
 * on the window's own thread, and m_searchGeneration weeds out calls of searches given up. A
 * chosen row leaves through m_choose as a row id, and the text that comes back goes to the status
 * line. Header layout and geometry are kept in an INI file.
 */
#include "app/recordlist/RecordListWindow.h"

#include "app/records/store/RecordStore.h"
#include "app/structures/StructureTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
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

// Qt reports the Enter key of the number pad separately from Return.
bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A structure search that runs longer is stopped and told.
constexpr std::chrono::seconds kStructureTimeAllowed{20};
// Used for both the label and the picture drawn into it, so the picture needs no scaling.
constexpr QSize kQueryPictureSize{150, 100};

// The places of the search kinds in their boxes.
enum SearchKindItem { TextItem, StructureItem };
// startStructureSearch casts the box index straight to StructureSearchKind, so these values, the
// order of the items added in buildControls and that enum must agree.
enum StructureKindItem { ExactItem, SubstructureItem, SimilarItem };

using structures::SearchEnd;
using structures::StructureSearchKind;

} // namespace

QString recordCountText(qsizetype count)
{
    // English grouping whatever the user's locale: 1234567 gives "1,234,567 records", and 0 gives
    // "0 records".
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
    // The order matters: the saved header state needs the table to exist, and sorting is switched
    // on after it is restored, because Qt then sorts at once by the column the header indicates.
    buildControls();
    restoreSettings();
    m_table->setSortingEnabled(true); // sorts by the remembered column, or keeps the main window's order
    showCount();

    // Connected after the controls are filled and the settings restored, so that neither starts a
    // search nor writes the settings back.
    connect(m_searchBox, &QLineEdit::textChanged, this, &RecordListWindow::searchChanged);
    connect(m_searchKind, &QComboBox::currentIndexChanged, this, &RecordListWindow::searchChanged);
    connect(m_structureKind, &QComboBox::currentIndexChanged, this, &RecordListWindow::searchChanged);
    connect(m_threshold, &QDoubleSpinBox::valueChanged, this, &RecordListWindow::searchChanged);
    // Nothing else is reset here: the hits listed so far stay, and structureSearchEnded tidies up
    // once the search reports its end.
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        if (m_search)
            m_search->stop();
    });
    // Qt emits activated for Enter in the table and for a double click, or a single click where
    // the platform is set that way.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) { chooseRow(index.row()); });
    connect(&m_model, &RecordListModel::readFailed, this,
            [this](const QString &reason) { m_statusLine->setText(tr("The records cannot be read: %1").arg(reason)); });
    // Covers reloads and new orders. Structure hits are inserted without a reset, so
    // takeStructureHits calls showCount itself.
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
    m_searchBox->setPlaceholderText(tr("Part of a name, CAS or EC number, formula or SMILES"));
    // Lets eventFilter see Down and Enter before the line edit does.
    m_searchBox->installEventFilter(this);
    searchLabel->setBuddy(m_searchBox);
    auto *kindLabel = new QLabel(tr("Search &by:"), this);
    m_searchKind = new QComboBox(this);
    m_searchKind->setObjectName(QStringLiteral("searchKind"));
    m_searchKind->setAccessibleName(tr("Search by"));
    m_searchKind->addItems({tr("Text"), tr("Structure")});
    kindLabel->setBuddy(m_searchKind);
    m_structureKind = new QComboBox(this);
    m_structureKind->setObjectName(QStringLiteral("structureKind"));
    m_structureKind->setAccessibleName(tr("Structure search"));
    m_structureKind->addItems({tr("Exact"), tr("Substructure"), tr("Similar")});
    m_threshold = new QDoubleSpinBox(this);
    m_threshold->setObjectName(QStringLiteral("similarityThreshold"));
    m_threshold->setAccessibleName(tr("Least similarity"));
    m_threshold->setRange(0.1, 1.0);
    m_threshold->setSingleStep(0.05);
    m_threshold->setDecimals(2);
    m_threshold->setValue(0.7);
    m_stopButton = new QPushButton(tr("S&top"), this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setEnabled(false);
    m_queryPicture = new QLabel(this);
    m_queryPicture->setObjectName(QStringLiteral("queryPicture"));
    m_queryPicture->setAccessibleName(tr("Structure searched for"));
    m_queryPicture->setFixedSize(kQueryPictureSize);
    m_queryPicture->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_unreadableLabel = new QLabel(this);
    m_unreadableLabel->setObjectName(QStringLiteral("unreadableLabel"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setAccessibleName(tr("Number of records"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("recordTable"));
    m_table->setAccessibleName(QStringLiteral("Records"));
    // Set before the header is configured: the column widths below, and later the saved header
    // state, apply to sections that the model brings.
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    // Tab leaves the table for the next control instead of stepping through its cells.
    m_table->setTabKeyNavigation(false);
    // Rows of one height, so that a million of them are laid out at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->hide();
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSortIndicatorClearable(true); // a third click goes back to the main window's order
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Whatever column comes last takes the remaining width, which is why the six text columns need
    // just five widths below.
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
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_searchKind);
    kindRow->addWidget(m_structureKind);
    kindRow->addWidget(m_threshold);
    kindRow->addWidget(m_stopButton);
    kindRow->addWidget(m_unreadableLabel, 1);
    auto *boxes = new QVBoxLayout;
    boxes->addLayout(searchRow);
    boxes->addLayout(kindRow);
    auto *top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    top->addWidget(m_queryPicture);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_statusLine);
    resize(900, 500);
    // Sets the first visibility of the structure controls; it touches nearly every control made
    // above, so it has to come after them.
    showStructureControls();
    m_searchBox->setFocus();
}

RecordListWindow::~RecordListWindow()
{
    // Done here rather than left to the destruction of the members, so that the search is gone
    // while the window it reports to is still whole.
    stopStructureSearch(); // its threads tell this window what they find
}

bool RecordListWindow::searchesByStructure() const
{
    return m_searchKind->currentIndex() == StructureItem;
}

void RecordListWindow::showStructureControls()
{
    const bool structure = searchesByStructure();
    m_structureKind->setVisible(structure);
    // The threshold matters to Similar alone, so it is hidden for Exact and Substructure.
    m_threshold->setVisible(structure && m_structureKind->currentIndex() == SimilarItem);
    m_stopButton->setVisible(structure);
    m_queryPicture->setVisible(structure);
    m_unreadableLabel->setVisible(structure && !m_unreadableLabel->text().isEmpty());
    m_searchBox->setPlaceholderText(structure ? tr("A SMILES code, or SMARTS for Substructure")
                                              : tr("Part of a name, CAS or EC number, formula or SMILES"));
}

void RecordListWindow::searchChanged()
{
    m_statusLine->clear();
    // Comes before a new search starts: it moves m_searchGeneration on, and startStructureSearch
    // copies the new value into its callbacks. As each keystroke gets here, a search seldom
    // outlives the text it was made for.
    stopStructureSearch();
    showStructureControls();
    if (searchesByStructure()) {
        drawQuery();
        startStructureSearch();
    } else {
        m_model.setSearchText(m_searchBox->text());
    }
    showCount();
}

void RecordListWindow::drawQuery()
{
    const QImage picture = m_chemistry.picture(m_searchBox->text(), kQueryPictureSize, chemistry::Caption::None);
    m_queryPicture->setPixmap(QPixmap::fromImage(picture));
}

// Waiting for the threads is not enough: hits they have already queued are delivered later by the
// event loop, and takeStructureHits drops them because their generation no longer matches.
void RecordListWindow::stopStructureSearch()
{
    ++m_searchGeneration; // what the old search still tells is not wanted
    m_search.reset();     // stops it and waits for its threads
    m_searching = false;
    m_stopButton->setEnabled(false);
}

void RecordListWindow::startStructureSearch()
{
    const auto kind = static_cast<StructureSearchKind>(m_structureKind->currentIndex());
    const bool similar = kind == StructureSearchKind::Similar;
    // Must precede the sort indicator: the header's change reaches the model's sort, which treats
    // column 6 as no column until the similarity column exists.
    m_model.showStructureHits(similar);
    QHeaderView *header = m_table->horizontalHeader();
    // Similar starts out with the best match on top. For the other kinds an indicator left on the
    // similarity column is cleared, as that column is gone.
    if (similar)
        header->setSortIndicator(RecordListModel::kSimilarityColumn, Qt::DescendingOrder);
    else if (header->sortIndicatorSection() >= RecordListModel::kSimilarityColumn)
        header->setSortIndicator(-1, Qt::AscendingOrder);
    structures::StructureSearcher *table = structureSearcher();
    // Comes after structureSearcher, which may just have read the structures into memory; before
    // that there would be nothing to count.
    showUnreadableCount();
    if (!table) {
        m_statusLine->setText(tr("The records cannot be searched by structure."));
        return;
    }
    // Yields either a query or a text that tells the user what is wrong with the input. In the
    // second case the list stays empty and no search runs.
    auto prepared = structures::StructureQuery::prepare(m_searchBox->text(), kind, m_threshold->value());
    if (const QString *problem = std::get_if<QString>(&prepared)) {
        m_statusLine->setText(*problem);
        return;
    }
    auto query = std::get<structures::StructureQuery>(std::move(prepared));
    const quint64 generation = m_searchGeneration;
    // Exact is answered within this call, without threads or the Stop button, but goes through the
    // same two methods as a background search so that the list ends up in the same state.
    if (kind == StructureSearchKind::Exact) {
        std::vector<structures::StructureHit> hits;
        try {
            for (qint64 row : table->exactRows(query))
                hits.push_back({row, 1.0});
        } catch (const std::exception &e) {
            // Stays visible, because structureSearchEnded writes no text for SearchEnd::Finished.
            m_statusLine->setText(tr("The records cannot be read: %1").arg(QString::fromUtf8(e.what())));
        }
        takeStructureHits(generation, std::move(hits));
        structureSearchEnded(generation, SearchEnd::Finished);
        return;
    }
    // Both callbacks can run on the search's threads, so they just post to the window's thread.
    // Queued calls wait for the event loop, so even a search that ends at once is handled after
    // m_search is assigned below. The generation is captured by value, to be compared with the
    // current one on arrival.
    structures::StructureSearchSink sink{
        [this, generation](std::vector<structures::StructureHit> hits) {
            QMetaObject::invokeMethod(
                this, [this, generation, hits = std::move(hits)]() mutable { takeStructureHits(generation, std::move(hits)); },
                Qt::QueuedConnection);
        },
        [this, generation](SearchEnd end) {
            QMetaObject::invokeMethod(this, [this, generation, end] { structureSearchEnded(generation, end); },
                                      Qt::QueuedConnection);
        }};
    // From here showCount adds "so far" to the number, until the search ends or is given up.
    m_searching = true;
    m_stopButton->setEnabled(true);
    m_search = table->search(std::move(query), std::move(sink), kStructureTimeAllowed);
}

// The record that findSimilar started from comes first among the hits as
// similar as it.
void RecordListWindow::takeStructureHits(quint64 generation, std::vector<structures::StructureHit> hits)
{
    if (generation != m_searchGeneration)
        return;
    if (m_ownRow >= 0) {
        // The own record moves up only within this batch, and only if it is as similar as the
        // batch's first hit. The rotation keeps the order of the others: A, B, own, C becomes own,
        // A, B, C.
        const auto own = std::find_if(hits.begin(), hits.end(),
                                      [this](const structures::StructureHit &hit) { return hit.row == m_ownRow; });
        if (own != hits.end() && own->similarity == hits.front().similarity)
            std::rotate(hits.begin(), own, own + 1);
    }
    // The search and the model each have a StructureHit type of their own, so the fields are
    // copied across.
    std::vector<RecordListModel::StructureHit> listed;
    listed.reserve(hits.size());
    for (const structures::StructureHit &hit : hits)
        listed.push_back({hit.row, hit.similarity});
    m_model.addStructureHits(listed);
    // After findSimilar the keyboard goes to the list as soon as there is a hit, so Enter can
    // choose the first row while the search is still running.
    if (m_focusListOnHits && m_model.rowCount() > 0) {
        m_table->setFocus();
        m_table->setCurrentIndex(m_model.index(0, 0));
    }
    showCount();
}

void RecordListWindow::structureSearchEnded(quint64 generation, SearchEnd end)
{
    if (generation != m_searchGeneration)
        return;
    // Cleared before showCount at the end, which would otherwise still say "so far".
    m_searching = false;
    m_stopButton->setEnabled(false);
    m_search.reset();
    m_model.structureHitsComplete(); // a stable order: the own record stays first among its equals
    if (m_focusListOnHits && m_model.rowCount() > 0)
        m_table->setCurrentIndex(m_model.index(0, 0)); // ordering the hits listed them anew
    // Both belong to the one search that findSimilar started and must not steer the next.
    m_ownRow = -1;
    m_focusListOnHits = false;
    // Finished has no text, so a message written earlier stays on the line.
    if (end == SearchEnd::Stopped)
        m_statusLine->setText(tr("The search was stopped."));
    else if (end == SearchEnd::TimedOut)
        m_statusLine->setText(tr("The search took longer than %1 seconds and was stopped; a narrower query "
                                 "finishes sooner.")
                                  .arg(kStructureTimeAllowed.count()));
    else if (end == SearchEnd::Failed)
        m_statusLine->setText(tr("The stored structures could not be read; the search was stopped."));
    showCount();
}

void RecordListWindow::showUnreadableCount()
{
    const RecordStore *records = m_model.records();
    // Takes the searcher already at hand rather than calling structureSearcher, so that counting
    // never sets off a long read. Without one the count is 0 and the label stays hidden.
    const structures::StructureSearcher *table = heldStructureSearcher();
    qint64 unreadable = 0;
    // The records the searcher could not read are the difference: 1000 records with 990 readable
    // structures give 10.
    if (records && table)
        unreadable = records->RecordCount() - static_cast<qint64>(table->readableCount());
    const QString number = QLocale(QLocale::English).toString(unreadable);
    m_unreadableLabel->setText(unreadable <= 0 ? QString()
                               : unreadable == 1 ? tr("1 record has no readable structure")
                                                 : tr("%1 records have no readable structure").arg(number));
    m_unreadableLabel->setVisible(searchesByStructure() && unreadable > 0);
}

// The file's structure table; for records that keep none (a shared
// database's), their structures read into memory the first time they are
// searched, and again once the records changed or were read anew.
structures::StructureSearcher *RecordListWindow::structureSearcher()
{
    RecordStore *records = m_model.records();
    if (!records)
        return nullptr;
    if (structures::StructureTable *table = structures::StructureTable::of(*records))
        return table;
    if (heldStructureSearcher())
        return m_memoryStructures.get();
    // Lets go of the outdated structures before reading, so that two sets are not in memory at
    // once.
    m_memoryStructures.reset();
    m_memoryStructures = structures::MemoryStructures::read(*records, [this](int percent) {
        m_statusLine->setText(tr("Reading the structures of the records... %1%").arg(percent));
        // The read keeps the event loop waiting, so the label is painted right away; a mere update
        // would not show until the end.
        m_statusLine->repaint();
        return true;
    });
    // Remembers which record set, at which change count, the structures were read from;
    // heldStructureSearcher compares both.
    m_memoryHeldFor = {records, records->changeCount()};
    m_statusLine->clear();
    return m_memoryStructures.get();
}

// The searcher already at hand: the structure table, or the structures in
// memory while they are those of the present records.
const structures::StructureSearcher *RecordListWindow::heldStructureSearcher() const
{
    const RecordStore *records = m_model.records();
    if (!records)
        return nullptr;
    if (const structures::StructureTable *table = structures::StructureTable::of(*records))
        return table;
    // Either another record set or a moved change count makes the structures stale, and null makes
    // structureSearcher read them again.
    if (m_memoryStructures && m_memoryHeldFor == std::pair{records, records->changeCount()})
        return m_memoryStructures.get();
    return nullptr;
}

void RecordListWindow::findSimilar(const QString &smiles, qint64 ownRow)
{
    // With their signals blocked, the three controls change without a search each; the one call to
    // searchChanged below runs the search for the final state.
    const QSignalBlocker blockKind(m_searchKind);
    const QSignalBlocker blockStructure(m_structureKind);
    const QSignalBlocker blockText(m_searchBox);
    m_searchKind->setCurrentIndex(StructureItem);
    m_structureKind->setCurrentIndex(SimilarItem);
    m_searchBox->setText(smiles);
    searchChanged();
    // Setting these after searchChanged is early enough: a Similar search delivers its hits by
    // queued calls, and none is handled before control returns to the event loop.
    m_ownRow = ownRow;
    m_focusListOnHits = true;
}

void RecordListWindow::restoreSettings()
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    // With nothing saved yet the value is an empty byte array, which restoreState refuses, so the
    // widths set in buildControls stay. restoreGeometry refuses it likewise and the window is
    // placed afresh.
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
    // An available area of 1920 by 1080 leaves 1880 by 1040, in which the default 900 by 500 keeps
    // its size.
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
    // The geometry is written along with the header, so a change to a column also records where
    // the window stands.
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(kHeaderKey, m_table->horizontalHeader()->saveState());
    settings.setValue(kGeometryKey, saveGeometry());
}

void RecordListWindow::recordsChanged()
{
    // The model drops its cached order and, for a text search, lists the records again by itself.
    // Structure hits it leaves alone, so the search is run afresh below, which also stops one
    // still running on the old records.
    m_model.recordsChanged();
    if (searchesByStructure())
        searchChanged();
}

void RecordListWindow::showCount()
{
    // Three states: a structure search still adding hits, a finished list, and a text search of
    // which just the first hits are listed. In the last, rowCount() is not yet the count, so no
    // number is shown.
    if (m_searching)
        m_countLabel->setText(tr("%1 so far").arg(recordCountText(m_model.rowCount())));
    else
        m_countLabel->setText(m_model.isComplete() ? recordCountText(m_model.rowCount()) : tr("Counting records..."));
}

void RecordListWindow::chooseRow(int row)
{
    const std::optional<qint64> rowId = m_model.rowIdAt(row);
    if (!rowId)
        return;
    // The callback returns an empty text when the main window has moved, which also clears an
    // older message; a refusal is shown as it is.
    m_statusLine->setText(m_choose(*rowId));
}

void RecordListWindow::enterList()
{
    m_table->setFocus();
    // A row that is already current stays so; going back and forth between box and list does not
    // lose the place.
    if (!m_table->currentIndex().isValid() && m_model.rowCount() > 0)
        m_table->setCurrentIndex(m_model.index(0, 0));
}

// In the search box, Down moves into the list and Enter chooses the row
// that is current there (the first, when none is).
bool RecordListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the line edit; other keys go on to it as usual.
    if (watched == m_searchBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down) {
            enterList();
            return true;
        }
        if (isEnterKey(key)) {
            const QModelIndex current = m_table->currentIndex();
            // With an empty list this asks for row 0, which has no row id, so chooseRow does
            // nothing. The focus stays in the search box.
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
        // Ends in closeEvent, so the settings are saved this way too. The window is hidden, and
        // showRecordList brings it back with its search as it was.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordListWindow::closeEvent(QCloseEvent *event)
{
    // Moving or resizing the window alone triggers none of the header's signals, so its last
    // geometry is recorded here.
    saveSettings();
    QWidget::closeEvent(event);
}

} // namespace vialdex
