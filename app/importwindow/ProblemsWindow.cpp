/*
 * Shows the problems found in an import and records what the user wants imported. The constructor
 * writes one list line per problem, while the summary counts each faulty row once through
 * rowsWithProblems. The three import buttons all go through choose, which stores the choice and
 * then closes the dialog. problemsCsv gives the same list as text, independently of the window.
 */
#include "app/importwindow/ProblemsWindow.h"

#include "app/export/RecordFiles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace vialdex {

namespace {

// The button gets no parent here; it passes to the dialog when its row is added to the dialog's
// layout.
QPushButton *addButton(QHBoxLayout *row, const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, so the one with the focus would take Enter.
    // Switching that off leaves Enter to the default button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

std::size_t rowsWithProblems(const std::vector<RowProblem> &problems)
{
    // A set drops repeats: problems in rows 4, 4 and 7 count as 2 rows.
    std::set<std::size_t> rows;
    for (const RowProblem &problem : problems)
        rows.insert(problem.row);
    return rows.size();
}

QByteArray problemsCsv(const std::vector<RowProblem> &problems)
{
    QString csv = QStringLiteral("Row,Field,Problem\r\n");
    // Rows are stored from 0, so row 0 is written as 1. Field and text are filled in by one arg
    // call, so a "%3" in either stays as it is.
    for (const RowProblem &problem : problems)
        csv += QStringLiteral("%1,%2,%3\r\n")
                   .arg(problem.row + 1)
                   .arg(QString::fromLatin1(columnName(problem.column)), csvField(problem.text));
    return csv.toUtf8();
}

ProblemsWindow::ProblemsWindow(const std::vector<RowProblem> &problems, std::size_t rowCount, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProblemsWindow"));
    setWindowTitle(tr("Import - Problems Found"));
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(
        tr("%1 of the %2 rows have problems:").arg(rowsWithProblems(problems)).arg(rowCount), this);
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);

    m_list = new QTableWidget(static_cast<int>(problems.size()), 3, this);
    m_list->setObjectName(QStringLiteral("problems"));
    m_list->setHorizontalHeaderLabels({tr("Row"), tr("Field"), tr("Problem")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < m_list->rowCount(); ++i) {
        const RowProblem &problem = problems[static_cast<std::size_t>(i)];
        m_list->setItem(i, 0, new QTableWidgetItem(QString::number(problem.row + 1)));
        m_list->setItem(i, 1, new QTableWidgetItem(QString::fromLatin1(columnName(problem.column))));
        m_list->setItem(i, 2, new QTableWidgetItem(problem.text));
    }
    layout->addWidget(m_list);

    auto *row = new QHBoxLayout;
    m_save = addButton(row, tr("&Save List..."), "saveList");
    row->addStretch();
    m_all = addButton(row, tr("Import &All Rows"), "importAll");
    m_clean = addButton(row, tr("Import &Rows Without Problems"), "importClean");
    m_cancel = addButton(row, tr("Cancel"), "cancel");
    m_clean->setDefault(true);
    layout->addLayout(row);

    connect(m_all, &QPushButton::clicked, this, [this] { choose(ImportChoice::AllRows); });
    connect(m_clean, &QPushButton::clicked, this, [this] { choose(ImportChoice::RowsWithoutProblems); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { choose(ImportChoice::Cancel); });
    resize(760, 480);
}

// Cancel leaves the switch and shares the final return, so the function ends with a button for any
// value.
QPushButton *ProblemsWindow::button(ImportChoice choice) const
{
    switch (choice) {
    case ImportChoice::AllRows:
        return m_all;
    case ImportChoice::RowsWithoutProblems:
        return m_clean;
    case ImportChoice::Cancel:
        break;
    }
    return m_cancel;
}

void ProblemsWindow::choose(ImportChoice choice)
{
    // Stored before the dialog closes, so that choice() is right as soon as accept or reject
    // reports the end. Escape calls reject without coming here, and the initial Cancel then
    // stands.
    m_choice = choice;
    if (choice == ImportChoice::Cancel)
        reject();
    else
        accept();
}

} // namespace vialdex
