#pragma once

#include "app/web/InformationWindow.h"

namespace vialdex {

class ChameleonButton;
class Form1;

// The Features window: what the program offers, line by line, the Download
// Page Link button that opens the maker's home page, and Close. While it is
// open the main window is hidden; Close brings the main window back, which
// then runs its activation again. It can be minimized and resized.
class Form2 : public InformationWindow {
    Q_OBJECT
public:
    explicit Form2(Form1 &form);

    ChameleonButton *chameleonButton1; // "Download Page Link"
    ChameleonButton *closebtn;

private:
    void buildControls();
    void closeAndShowMainWindow();
};

// The Features command (mnuFeatures): hides the main window and shows the
// Features window.
void showFeatures(Form1 &form);

} // namespace vialdex
