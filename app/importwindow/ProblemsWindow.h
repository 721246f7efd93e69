#pragma once

#include "app/import/RowCheck.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

namespace vialdex {

// What the user chose in the problems window.
enum class ImportChoice { AllRows, RowsWithoutProblems, Cancel };

// The problems that the check found, row by row, and the choice what to
// import: every row, only the rows without problems (the default button),
// or nothing. What "Save List..." does is the command's to connect.
class ProblemsWindow : public QDialog {
    Q_OBJECT
public:
    ProblemsWindow(const std::vector<RowProblem> &problems, std::size_t rowCount, QWidget *parent = nullptr);

    ImportChoice choice() const { return m_choice; }
    QPushButton *button(ImportChoice choice) const;
    QPushButton *saveButton() const { return m_save; }
    QTableWidget *list() const { return m_list; }

private:
    void choose(ImportChoice choice);

    ImportChoice m_choice = ImportChoice::Cancel;
    QPushButton *m_all = nullptr;
    QPushButton *m_clean = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QTableWidget *m_list = nullptr;
};

// The number of rows with at least one problem.
std::size_t rowsWithProblems(const std::vector<RowProblem> &problems);

// The list as CSV (RFC 4180, UTF-8): a header row "Row,Field,Problem", then
// one line per problem, rows counted from 1.
QByteArray problemsCsv(const std::vector<RowProblem> &problems);

} // namespace vialdex
