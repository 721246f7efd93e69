#pragma once

#include "app/import/ColumnMatch.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QTableWidget;

namespace vialdex {

// The window that matches the file's columns to the fields: each column of
// the file beside a choice of the twenty fields (or "(not imported)"), and
// the first rows as they will be stored. OK, the default button, takes the
// matches as shown.
class MappingWindow : public QDialog {
    Q_OBJECT
public:
    // How many rows of the file the window shows.
    static constexpr int kShownRows = 5;

    MappingWindow(const ImportTable &table, const ColumnMapping &proposed, QWidget *parent = nullptr);

    ColumnMapping mapping() const;
    // The choice of a column of the file, for tests and the keyboard.
    QComboBox *choiceOf(int fileColumn) const { return m_choices[static_cast<std::size_t>(fileColumn)]; }
    QTableWidget *preview() const { return m_preview; }

    // The text of a field in the choices: its name, and the window's caption
    // where it has another.
    static QString fieldText(Column column);
    // The choice that leaves a column out.
    static QString leftOutText();

private:
    void showPreview();

    const ImportTable &m_table;
    std::vector<QComboBox *> m_choices;
    QTableWidget *m_preview = nullptr;
};

} // namespace vialdex
