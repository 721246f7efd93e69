#pragma once

#include "app/sharedwindow/SharedDatabaseChoice.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace vialdex {

// File > Database > Open Shared Database…: the server (host name or the
// folder of its socket), its port, the database and the user. It asks for
// no password: the server asks for one when it wants one. Open is
// available once a database is named; the port takes digits only.
class SharedDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    SharedDatabaseDialog(const SharedDatabaseChoice &shown, QWidget *parent);

    // What the boxes hold, blanks around each value dropped.
    SharedDatabaseChoice choice() const;

private:
    QLineEdit *addBox(const char *name, const QString &text);
    void enableOpen();

    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QDialogButtonBox *m_buttons;
};

} // namespace vialdex
