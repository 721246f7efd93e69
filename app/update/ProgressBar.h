#pragma once

#include <QWidget>

namespace vialdex {

// A plain progress bar: a blue rectangle standing at the left edge, as tall
// as the bar, whose width is the value's share of the inner width, on the
// button-face colour inside a single-line border. Range 0 to 100.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 100;

    explicit ProgressBar(QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Values outside the range are taken as its nearer end.
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = kMinimum;
};

} // namespace vialdex
