#include "app/sharedwindow/SharedChangesLine.h"

#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"

#include <QLabel>
#include <QSocketNotifier>
#include <QStatusBar>

namespace vialdex {

SharedChangesLine::SharedChangesLine(Form1 &form)
    : QObject(&form), m_form(form), m_line(new QLabel(&form))
{
    setObjectName(QStringLiteral("sharedChanges"));
    m_line->setObjectName(QStringLiteral("sharedChangesLine"));
    m_line->setTextFormat(Qt::PlainText);
    QStatusBar *bar = form.statusBar();
    bar->setSizeGripEnabled(false); // the window keeps its size
    bar->addWidget(m_line, 1);
    bar->hide();
    m_lookForSocket.setInterval(1000);
    connect(&m_lookForSocket, &QTimer::timeout, this, &SharedChangesLine::watchSocket);
}

void SharedChangesLine::follow()
{
    const bool shared = !m_form.Data1().sharedDisplayName().isEmpty() && m_form.Data1().hasRecordset();
    showLine(shared);
    clear();
    if (shared)
        m_lookForSocket.start();
    else
        m_lookForSocket.stop();
    watchSocket();
}

void SharedChangesLine::clear()
{
    m_line->clear();
}

QString SharedChangesLine::text() const
{
    return m_line->text();
}

// The window is of a fixed size: it grows by the line while the line shows.
void SharedChangesLine::showLine(bool shown)
{
    QStatusBar *bar = m_form.statusBar();
    if (bar->isVisibleTo(&m_form) == shown)
        return;
    bar->setVisible(shown);
    m_form.setFixedSize(m_form.sizeHint());
}

// A connection that broke has no socket until a command makes it again; a
// notifier on a closed socket would only keep waking the window. Qt turns
// off a notifier whose socket was closed under it: one made again under the
// same number is watched anew.
void SharedChangesLine::watchSocket()
{
    int socket = -1;
    if (m_lookForSocket.isActive() && m_form.Data1().hasRecordset())
        socket = m_form.Data1().recordset().changeNoticeSocket();
    if (socket == m_socket && (!m_notifier || m_notifier->isEnabled()))
        return;
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // this may run in its own signal
        m_notifier = nullptr;
    }
    m_socket = socket;
    if (socket < 0)
        return;
    m_notifier = new QSocketNotifier(static_cast<qintptr>(socket), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SharedChangesLine::takeNotice);
}

void SharedChangesLine::connectionLost()
{
    watchSocket();
}

void SharedChangesLine::takeNotice()
{
    skipOnFailure([this] {
        if (m_form.Data1().recordset().othersChanged())
            m_line->setText(tr("Another user changed the records. Press F5 to see them as they now are."));
    });
    watchSocket();
}

} // namespace vialdex
