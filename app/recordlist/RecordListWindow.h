#pragma once

#include "app/recordlist/RecordListModel.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;

namespace vialdex {

// The window "Record List": a search box above a table of records. Typing
// narrows the list at once; choosing a row (Enter, double click) hands its
// record to the main window. The search box has the focus first, Down moves
// into the list, Esc closes the window. The sort column, the widths and the
// order of the columns and the window's place are kept in a settings file.
class RecordListWindow : public QWidget {
    Q_OBJECT

public:
    // Moves the main window to the record with that row id; returns why it
    // did not, or an empty text when it did.
    using ChooseRecord = std::function<QString(qint64 row)>;

    RecordListWindow(RecordListModel::RecordsAccess records, ChooseRecord choose, const QString &settingsFile,
                     QWidget *parent = nullptr);

    // Shows the records again as they are now.
    void recordsChanged();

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

    RecordListModel m_model;
    ChooseRecord m_choose;
    QString m_settingsFile;
    QLineEdit *m_searchBox = nullptr;
    QLabel *m_countLabel = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_statusLine = nullptr;
};

// "1,234 records", "1 record", "0 records".
QString recordCountText(qsizetype count);

} // namespace vialdex
