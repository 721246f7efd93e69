#pragma once

#include "app/web/InformationWindow.h"

class QLabel;

namespace vialdex {

class ChameleonButton;
class Form1;

// The About window: the program's name, version, build date and
// description, who makes it and how to reach them, the disclaimer, and OK.
// Modal; OK closes it and the main window runs its activation again.
class frmAbout : public InformationWindow {
    Q_OBJECT
public:
    explicit frmAbout(Form1 &form);

    ChameleonButton *okbtn;

private:
    void buildControls();
};

// The About command (mnuAbout).
void showAbout(Form1 &form);

} // namespace vialdex
