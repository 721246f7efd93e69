#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QSocketNotifier;

namespace vialdex {

class Form1;

// The status line at the foot of the main window while a shared database
// is open, hidden while the file is: it says at once when another user
// changed the records. The server's word arrives on the connection's socket,
// watched on the window's thread; a socket that the connection made anew
// (after the server came back) is taken up within a second.
class SharedChangesLine : public QObject {
    Q_OBJECT
public:
    explicit SharedChangesLine(Form1 &form);

    // Follows the database now open: the line shown and emptied for a shared
    // one, hidden for the file.
    void follow();
    // Empties the line once the records shown are the server's again.
    void clear();
    // What the line says.
    QString text() const;
    // The connection broke: its socket is watched no more.
    void connectionLost();

private:
    void showLine(bool shown);
    void watchSocket();
    void takeNotice();

    Form1 &m_form;
    QLabel *m_line;
    QSocketNotifier *m_notifier = nullptr;
    int m_socket = -1;
    QTimer m_lookForSocket;
};

} // namespace vialdex
