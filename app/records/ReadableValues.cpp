/*
 * Keeps the record boxes and coloured labels legible on dark backgrounds. One watcher per widget
 * remembers the colour its text had when the watcher was made, so the written colours must be set
 * before keepValuesReadable runs. Each palette change then works out the shown colour afresh from
 * the remembered one and the present background.
 */
#include "app/records/ReadableValues.h"

#include "app/records/Form1.h"
#include "platform/TextBoxes.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace vialdex {

namespace {

double linear(double channel)
{
    // Undoes the sRGB curve of a channel from 0 to 1, because the luminance weights hold for
    // linear light only.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

bool isDark(const QColor &background)
{
    // The two ratios meet at a luminance of about 0.179, so mid grey 128,128,128, at about 0.216,
    // still counts as light.
    return contrastRatio(background, Qt::white) > contrastRatio(background, Qt::black);
}

QColor towardWhite(const QColor &color, double share)
{
    const auto mix = [share](double channel) { return channel + (1.0 - channel) * share; };
    return QColor::fromRgbF(float(mix(color.redF())), float(mix(color.greenF())), float(mix(color.blueF())));
}

// Watches one widget: the colour its value was written in, and the palette
// roles of its text and of its background.
class ReadableValue : public QObject {
public:
    // The widget is the parent and deletes its watcher, which is why keepValuesReadable keeps no
    // pointer.
    ReadableValue(QWidget *widget, QPalette::ColorRole text, QPalette::ColorRole background)
        : QObject(widget), m_widget(widget), m_text(text), m_background(background),
          m_written(widget->palette().color(QPalette::Active, text))
    {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            apply();
        return QObject::eventFilter(watched, e);
    }

private:
    // Sets the colour only when it differs: setting it is a palette change
    // of its own.
    void apply()
    {
        // Starting from m_written, not from the colour now shown, keeps repeated changes from
        // adding up and brings the written colour back on a light background.
        const QColor wanted = readableValueColor(m_written, m_widget->palette().color(QPalette::Active, m_background));
        if (m_widget->palette().color(QPalette::Active, m_text) == wanted)
            return;
        QPalette palette = m_widget->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, m_text, wanted);
        m_widget->setPalette(palette);
    }

    QWidget *m_widget;
    QPalette::ColorRole m_text;
    QPalette::ColorRole m_background;
    QColor m_written;
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableValueColor(const QColor &written, const QColor &background)
{
    if (!isDark(background))
        return written;
    constexpr int kSteps = 20;
    // Step 0 tries the written colour itself. Black on black stops at step 10, half way to white,
    // with a ratio of about 5.3; step 9 gives only about 4.4.
    for (int step = 0; step < kSteps; ++step) {
        const QColor lighter = towardWhite(written, double(step) / kSteps);
        if (contrastRatio(lighter, background) >= kReadableContrast)
            return lighter;
    }
    // On a background that isDark accepts, white has a ratio of at least about 4.58, so this
    // fallback meets the limit too.
    return Qt::white;
}

void keepValuesReadable(Form1 &form)
{
    Form1::Controls &ui = form.ui;
    for (const BoundBox &field : form.recordFields())
        new ReadableValue(field.box, QPalette::Text, QPalette::Base);
    for (QWidget *box : {static_cast<QWidget *>(ui.Text1), static_cast<QWidget *>(ui.Text2)})
        new ReadableValue(box, QPalette::Text, QPalette::Base);
    for (QLabel *label : {ui.record2label, ui.Label18, ui.Label19, ui.Label20, ui.Label10, ui.Label9, ui.Label17})
        new ReadableValue(label, QPalette::WindowText, QPalette::Window);
}

} // namespace vialdex
