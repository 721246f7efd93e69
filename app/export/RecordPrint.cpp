#include "app/export/RecordPrint.h"

#include "app/export/ExportError.h"
#include "app/export/RecordBlock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace vialdex {

namespace {

constexpr qreal kPointSize = 10;
constexpr qreal kScreenDpi = 96;
// A picture gets a new page rather than shrink below this share of a page.
constexpr qreal kMinPictureShare = 0.25;

QFont printFont()
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(kPointSize);
    return font;
}

// Prints top to bottom, starting a new page where the next piece does not fit.
class PagePrinter {
public:
    explicit PagePrinter(QPagedPaintDevice &device)
        : m_device(device), m_width(device.width()), m_height(device.height())
    {
    }

    qreal width() const { return m_width; }
    qreal left() const { return m_height - m_y; }

    // Makes room for a piece of the given height, on a new page when needed
    // and when the piece would fit there better.
    void makeRoom(qreal height, qreal least)
    {
        if (m_y > 0 && left() < std::min(height, least)) {
            m_device.newPage();
            m_y = 0;
        }
    }
    void makeRoom(qreal height) { makeRoom(height, height); }

    qreal y() const { return m_y; }
    void advance(qreal height) { m_y += height; }

private:
    QPagedPaintDevice &m_device;
    qreal m_width;
    qreal m_height;
    qreal m_y = 0;
};

// The value, wrapped in the column right of its label. Line breaks in the
// value start new lines in that column.
void printLine(QPainter &painter, PagePrinter &pages, const QString &label, QString value)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal valueLeft = metrics.horizontalAdvance(label);
    value.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
    value.replace(QLatin1Char('\r'), QChar::LineSeparator);

    QTextLayout layout(value, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(pages.width() - valueLeft);
    }
    layout.endLayout();

    const int lines = std::max(1, layout.lineCount());
    for (int i = 0; i < lines; ++i) {
        pages.makeRoom(metrics.lineSpacing());
        if (i == 0)
            painter.drawText(QPointF(0, pages.y() + metrics.ascent()), label);
        if (i < layout.lineCount()) {
            const QTextLine line = layout.lineAt(i);
            line.draw(&painter, QPointF(valueLeft, pages.y() - line.y()));
        }
        pages.advance(metrics.lineSpacing());
    }
}

// The picture at its screen size, smaller where the page is too small.
void printPicture(QPainter &painter, PagePrinter &pages, const QImage &picture)
{
    const qreal scale = painter.device()->logicalDpiX() / kScreenDpi;
    QSizeF size = QSizeF(picture.size()) * scale;
    pages.advance(QFontMetricsF(painter.font(), painter.device()).lineSpacing());
    pages.makeRoom(size.height(), painter.device()->height() * kMinPictureShare);
    size = size.scaled(QSizeF(pages.width(), pages.left()).boundedTo(size), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF(0, pages.y()), size), picture);
    pages.advance(size.height());
}

} // namespace

void printRecord(QPagedPaintDevice &device, const ChemicalRecord &shown, const QImage &structure)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw ExportError(QCoreApplication::translate(
            "vialdex::RecordPrint", "The record could not be printed: the printer could not be started."));
    painter.setFont(printFont());
    painter.setPen(Qt::black);
    PagePrinter pages(device);
    for (const BlockLine &line : kBlockLines)
        printLine(painter, pages, QString::fromLatin1(line.label), shown[line.column]);
    if (!structure.isNull())
        printPicture(painter, pages, structure);
    painter.end();
}

} // namespace vialdex
