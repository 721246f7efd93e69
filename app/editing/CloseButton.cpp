#include "app/editing/CloseButton.h"

#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace vialdex {

namespace {

constexpr qint16 kNotAWindow = -1;
constexpr qint16 kDone = 0;

// Refuses the close requests of the frame and the window manager, which
// arrive as spontaneous close events, for the window that owns it. Lives as
// a child of the window, so no window class has to know about it.
class CloseRequestGuard : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestGuard(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Close || !e->spontaneous())
            return QObject::eventFilter(watched, e);
        e->ignore();
        return true;
    }
};

CloseRequestGuard *guardOf(const QWidget *window)
{
    return window->findChild<CloseRequestGuard *>(QString(), Qt::FindDirectChildrenOnly);
}

// QWidget::setWindowFlags would hide a shown window and create its native
// window anew; the main window takes a hide by the program as a sign that
// another window took over. So the widget's flags are replaced in place and
// handed to the native window, if there is one yet.
void setCloseHint(QWidget *window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowCloseButtonHint, on);
    window->overrideWindowFlags(flags);
    if (QWindow *native = window->windowHandle())
        native->setFlags(flags);
}

} // namespace

qint16 SwitchCloseButton(QWidget *window, bool enable)
{
    if (!window || !window->isWindow())
        return kNotAWindow;
    CloseRequestGuard *guard = guardOf(window);
    const bool disabled = guard != nullptr;
    if (disabled == !enable)
        return kDone;
    if (enable)
        delete guard;
    else
        new CloseRequestGuard(window);
    setCloseHint(window, enable);
    return kDone;
}

} // namespace vialdex

#include "CloseButton.moc"
