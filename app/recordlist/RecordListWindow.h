#pragma once

#include "app/recordlist/RecordListModel.h"

#include <QString>
#include <QWidget>

#include "app/chemistry/SmilesChemistry.h"
#include "app/structures/MemoryStructures.h"
#include "app/structures/StructureSearch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vialdex {

// The window "Record List": a search box above a table of records. Typing
// narrows the list at once; choosing a row (Enter, double click) hands its
// record to the main window. The search box has the focus first, Down moves
// into the list, Esc closes the window. The sort column, the widths and the
// order of the columns and the window's place are kept in a settings file.
//
// Searching by Structure, the box takes a SMILES code (SMARTS for
// Substructure), drawn beside it as typed, and the list shows the records
// with that molecule (Exact), holding it (Substructure) or like it
// (Similar, at least as similar as the threshold, most similar first). The
// search runs off the window's thread; its first hits show while it goes
// on, Stop or a keystroke stops it, and it stops by itself after a time.
class RecordListWindow : public QWidget {
    Q_OBJECT

public:
    // Moves the main window to the record with that row id; returns why it
    // did not, or an empty text when it did.
    using ChooseRecord = std::function<QString(qint64 row)>;

    RecordListWindow(RecordListModel::RecordsAccess records, ChooseRecord choose, const QString &settingsFile,
                     QWidget *parent = nullptr);

    ~RecordListWindow() override;

    // Shows the records again as they are now.
    void recordsChanged();

    // Searches for the structures similar to the SMILES code, the record
    // with that row id first among the equally similar, and puts the focus
    // in the list.
    void findSimilar(const QString &smiles, qint64 ownRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void restoreSettings();
    void placeOverParent();
    void saveSettings() const;
    void showCount();
    void chooseRow(int row);
    void enterList();
    bool searchesByStructure() const;
    void searchChanged();
    void showStructureControls();
    void drawQuery();
    void startStructureSearch();
    void stopStructureSearch();
    void takeStructureHits(quint64 generation, std::vector<structures::StructureHit> hits);
    void structureSearchEnded(quint64 generation, structures::SearchEnd end);
    void showUnreadableCount();
    structures::StructureSearcher *structureSearcher();
    const structures::StructureSearcher *heldStructureSearcher() const;

    RecordListModel m_model;
    ChooseRecord m_choose;
    QString m_settingsFile;
    QLineEdit *m_searchBox = nullptr;
    QLabel *m_countLabel = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_statusLine = nullptr;
    QComboBox *m_searchKind = nullptr;
    QComboBox *m_structureKind = nullptr;
    QDoubleSpinBox *m_threshold = nullptr;
    QLabel *m_queryPicture = nullptr;
    QPushButton *m_stopButton = nullptr;
    QLabel *m_unreadableLabel = nullptr;
    chemistry::SmilesChemistry m_chemistry;
    std::shared_ptr<structures::StructureSearch> m_search;
    quint64 m_searchGeneration = 0; // moves on with every structure search started
    bool m_searching = false;
    qint64 m_ownRow = -1;          // put first by findSimilar
    bool m_focusListOnHits = false; // set by findSimilar
    // The structures of records that keep no structure table, read into
    // memory for the records and change count they were read at.
    std::unique_ptr<structures::MemoryStructures> m_memoryStructures;
    std::pair<const RecordStore *, std::uint64_t> m_memoryHeldFor{nullptr, 0};
};

// "1,234 records", "1 record", "0 records".
QString recordCountText(qsizetype count);

} // namespace vialdex
