#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;

namespace vialdex {

class Form1;

// What the About and Features windows share. Each is a window of the
// program: when it closes, the main window runs its activation sequence
// again. It is centred on the screen, frame included, when first shown; its
// title-bar close button is disabled, and Esc does not close it either, so
// only its own button does; once closed it is gone. It never ends the
// program by closing: that is the main window's part.
class InformationWindow : public QDialog {
    Q_OBJECT
public:
    InformationWindow(Form1 &form, const char *name, const QString &caption, Qt::WindowFlags flags);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

    Form1 &m_form;

private:
    bool m_placed = false;
};

// How a label of these windows is written: Arial in the size and style
// given, in the colour &H00BBGGRR.
struct LabelStyle {
    double points;
    bool bold = false;
    bool italic = false;
    quint32 color = 0x00000000; // black
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const LabelStyle &style);

} // namespace vialdex
