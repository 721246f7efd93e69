#pragma once

#include <QDialog>

namespace vialdex {

class BackupFolderSetting;
class Form1;
class ChameleonButton;
class Platform;
class TextBox;

// The options window: the backup folder setting, shown in Text1, and the
// Select button that chooses it. Application-modal; it deletes itself when
// closed, and the main window's activation then reads the setting anew.
class Form3 : public QDialog {
    Q_OBJECT
public:
    Form3(BackupFolderSetting &setting, Platform &platform, QWidget *parent);

    TextBox *Text1;
    ChameleonButton *chameleonButton1; // "Select"
    ChameleonButton *chameleonButton2; // "Close"

    // What Text1 shows while no backup folder has been chosen.
    static QString noFolderText();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void chooseFolder();

    BackupFolderSetting &m_setting;
    Platform &m_platform;
};

// The Options command (mnuOptions): shows the options window, modal.
void showOptions(Form1 &form);

} // namespace vialdex
