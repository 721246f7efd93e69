#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vialdex {

namespace {

// Lives as a child of the window until the window manager has framed it
// (before the first exposure, or later when it takes over a window already
// on screen), or until the window moves unframed: that move is the user's.
class CentreWhenFramed : public QObject {
public:
    CentreWhenFramed(QWidget &window, std::function<QRect()> area)
        : QObject(&window), m_window(window), m_area(std::move(area))
    {
        window.winId(); // the native window, watched for its first exposure
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool exposed = e->type() == QEvent::Expose, moved = e->type() == QEvent::Move;
        if ((exposed || moved) && m_window.windowHandle()->isExposed()) {
            const bool framed = !m_window.windowHandle()->frameMargins().isNull();
            if (exposed || framed)
                centreFrameOn(m_window, m_area());
            if (framed || moved) {
                watched->removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget &m_window;
    std::function<QRect()> m_area;
};

} // namespace

// The native window tells the frame as the window manager has it now; the
// widget keeps an older copy of it for a while after a change.
QRect currentFrame(const QWidget &window)
{
    const QWindow *native = window.windowHandle();
    return native ? native->frameGeometry() : window.frameGeometry();
}

void centreFrameOn(QWidget &window, const QRect &area)
{
    const QSize frame = currentFrame(window).size();
    const QPoint place(area.x() + (area.width() - frame.width()) / 2,
                       area.y() + std::max(0, (area.height() - frame.height()) / 2));
    if (QWindow *native = window.windowHandle()) {
        const QMargins frameParts = native->frameMargins();
        native->setPosition(place + QPoint(frameParts.left(), frameParts.top()));
    } else {
        window.move(place);
    }
}

void centreAgainWhenFramed(QWidget &window, std::function<QRect()> area)
{
    new CentreWhenFramed(window, std::move(area));
}

void centreOnScreen(QWidget &window)
{
    const auto screenArea = [&window] { return window.screen()->geometry(); };
    window.winId(); // the native window, with the frame the platform knows
    centreFrameOn(window, screenArea());
    centreAgainWhenFramed(window, screenArea);
}

} // namespace vialdex
