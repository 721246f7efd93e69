/*
 * Builds the window that asks for host, port, database and user, and hands them back as a
 * SharedDatabaseChoice. The constructor fills the boxes from the choice it is given; each edit of
 * the database box runs enableOpen(), which decides whether Open can be pressed. The caller reads
 * choice() after the window was accepted. Nothing is connected or remembered here.
 */
#include "app/sharedwindow/SharedDatabaseDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vialdex {

SharedDatabaseDialog::SharedDatabaseDialog(const SharedDatabaseChoice &shown, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SharedDatabaseDialog"));
    setWindowTitle(tr("Open Shared Database"));

    m_host = addBox("hostbox", shown.host);
    m_port = addBox("portbox", shown.port);
    // An empty port remains possible and leaves the port to libpq. The box owns its validator,
    // which goes when the box does.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_database = addBox("databasebox", shown.database);
    m_user = addBox("userbox", shown.user);

    auto *explanation = new QLabel(tr("The server asks for a password when it needs one, unless your ~/.pgpass "
                                      "file gives it. Vialdex keeps no password."),
                                   this);
    explanation->setObjectName(QStringLiteral("passwordnote"));
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);

    auto *fields = new QFormLayout;
    fields->addRow(tr("&Host or socket folder:"), m_host);
    fields->addRow(tr("&Port:"), m_port);
    fields->addRow(tr("&Database:"), m_database);
    fields->addRow(tr("&User:"), m_user);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the captions change: the buttons keep their Ok and Cancel roles, so accepted and
    // rejected still come from them.
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Open"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("openbtn"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelbtn"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_database, &QLineEdit::textChanged, this, &SharedDatabaseDialog::enableOpen);
    // The database box got its text before the signal was connected, so the first state of Open is
    // set by hand. The buttons must exist by now, because enableOpen() reaches for them.
    enableOpen();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(explanation);
    layout->addWidget(m_buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    // The first empty box takes the focus; with every box filled (a
    // remembered choice), Enter alone opens it again.
    QLineEdit *first = m_database;
    // With localhost, 5432 and no database, the focus lands in the database box, even if the user
    // is empty too.
    for (QLineEdit *box : {m_host, m_port, m_database, m_user}) {
        if (box->text().isEmpty()) {
            first = box;
            break;
        }
    }
    first->setFocus();
}

QLineEdit *SharedDatabaseDialog::addBox(const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void SharedDatabaseDialog::enableOpen()
{
    // Trimmed just as in choice(), so that a box of blanks cannot be opened as an empty database
    // name.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_database->text().trimmed().isEmpty());
}

SharedDatabaseChoice SharedDatabaseDialog::choice() const
{
    // The order is that of the struct's fields; all four are strings, so the compiler would not
    // notice two of them swapped.
    return {m_host->text().trimmed(), m_port->text().trimmed(), m_database->text().trimmed(),
            m_user->text().trimmed()};
}

} // namespace vialdex
