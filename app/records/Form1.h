#pragma once

#include "app/records/BackupFolderSetting.h"
#include "app/records/DataBinding.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QRadioButton;

namespace vialdex {

class ChameleonButton;
class LineBox;
class Platform;
class TextBox;

// The main window: one chemical record at a time, its structure picture and
// link hosts, the search row, the navigation buttons and the menu bar.
//
// The window builds its controls and notes when it becomes active again
// after another window of the program; it runs no command of its own. The
// commands are free functions over the window (see navigation/Navigation.h),
// which reach the controls through ui, whose members carry the controls'
// names; MainWindow.h connects them and starts the window up. The window
// shows no dialog by itself: every message box goes through the Platform.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    struct Controls {
        // Search row
        QRadioButton *nameoptbtn, *iupacoptbtn, *CASoptbtn, *ECoptbtn;
        QRadioButton *mforoptbtn, *mwtoptbtn, *eqwtoptbtn, *spgroptbtn;
        QButtonGroup *searchOptions;
        ChameleonButton *searchbtn;
        LineBox *searchtxt;

        // The boxes bound to the columns of DATA1; the last three lie below
        // the client area and are never seen.
        TextBox *nametxt, *iupactxt;
        LineBox *CAStxt, *ECtxt, *mfortxt, *mwttxt;
        TextBox *spgrtxt;
        LineBox *eqwttxt;
        TextBox *soltxt, *pHtxt, *melttxt, *boiltxt, *phyapptxt, *puritytxt;
        TextBox *stptxt, *smilestxt, *notetxt;
        LineBox *Text8;
        TextBox *Link1txt, *Link2txt;

        // Structure picture and record position
        QLabel *Label7;
        ChameleonButton *browsebtn;
        QLabel *chemstrimagebox;
        QLabel *recordlabel, *record2label;

        // Sort-order and window-mode labels, one of each shown at a time
        QLabel *Label18, *Label19, *Label20;
        QLabel *Label10, *Label9, *Label17;

        // Link hosts and navigation
        LineBox *Text1, *Text2;
        ChameleonButton *previousbtn, *nextbtn, *firstbtn, *lastbtn;

        // Hidden and invisible helpers
        LineBox *Text3, *Text5;
        LineBox *Localtxt, *Downloadtxt;
        ChameleonButton *DomainName, *cleardbbtn;

        // Menu bar
        QMenu *mnuFile, *mnuDatabase, *mnuExport;
        QAction *mnuExportSingle, *mnuExportDatabase, *mnuImport, *mnuBackup, *mnuSelectBackup, *mnuClearDB;
        QAction *mnuOpenShared, *mnuOpenLocal;
        QAction *mnuCopyToShared;
        QAction *mnuPrint, *mnuExit;
        QMenu *mnuView;
        QAction *mnuNext, *mnuPrevious, *mnuFirst, *mnuLast, *mnuLink1, *mnuLink2, *mnuGoogle;
        QAction *mnuRecordList, *mnuRefresh;
        QMenu *mnuRecord;
        QAction *mnuNew, *mnuEdit, *mnuUpdate, *mnuDelete;
        QAction *mnuFillFromSmiles;
        QMenu *mnuTools;
        QAction *mnuSortAZ, *mnuSortZA, *mnuOptions;
        QMenu *mnuHelp;
        QAction *mnuHomePage, *mnuVersion, *mnuCheckUpdate, *mnuFeatures, *mnuAbout;
    };

    static constexpr int kEntryFieldCount = 19;
    // Backgrounds of the entry fields, &H00BBGGRR: white in the Normal mode
    // after editing, light yellow while a record is edited or entered.
    static constexpr quint32 kNormalFieldBackground = 0x00FFFFFF;
    static constexpr quint32 kEditingFieldBackground = 0x00C0FFFF;
    using EntryFields = std::array<QWidget *, kEntryFieldCount>;
    static constexpr int kRecordFieldCount = 17;
    using RecordFields = std::array<BoundBox, kRecordFieldCount>;

    // Builds the controls and the binding of the database file in
    // programFolder; opens nothing yet (see startUp in StartUp.h).
    Form1(const QString &programFolder, Platform &platform, QWidget *parent = nullptr);
    // The same with the database, Structures/ and the backup folder setting
    // in recordsFolder (see RecordsFolder.h).
    Form1(const QString &programFolder, const QString &recordsFolder, Platform &platform, QWidget *parent = nullptr);
    ~Form1() override;

    Controls ui{};

    // The folder of the programs, and the folder of the records: the
    // database, Structures/, sc-folder.txt and the copies of Select Database.
    const QString &programFolder() const { return m_programFolder; }
    const QString &recordsFolder() const { return m_recordsFolder; }
    Platform &platform() const { return m_platform; }
    DataBinding &Data1() { return *m_data1; }

    // The backup folder, read from its setting file at each activation.
    BackupFolderSetting &backupSetting() { return m_backupSetting; }
    const QString &backupFolder() const { return m_backupSetting.folder(); }

    // The search option buttons, in the order of kSearchColumns, and the
    // column of the one selected.
    QRadioButton *searchOption(Column column) const;
    Column selectedSearchColumn() const;

    // The seventeen visible boxes bound to DATA1, with their columns, in
    // column order (Name to SpecialNote). Data1().boundBoxes() adds the three
    // hidden ones.
    RecordFields recordFields() const;

    // The nineteen boxes that the window modes lock, unlock and colour, in
    // the order the commands lock them: the seventeen visible bound boxes,
    // then Text1 and Text2.
    const EntryFields &entryFields() const { return m_entryFields; }
    void lockEntryFields();
    void unlockEntryFields();
    void setEntryFieldsBackground(const QColor &color);

    // A window of the program (the About, Options and Features windows)
    // after which the main window runs its activation sequence again: when
    // the window closes, the main window is active again at once, or as soon
    // as the program shows it again. Message boxes and file dialogs are not
    // such windows.
    void markAsProgramWindow(QWidget *window);
    void programWindowClosed();

signals:
    // The window is active again after another window of the program (or
    // after the program hid it): the activation sequence is due.
    void reactivated();
    // The mouse moved over the structure picture.
    void pictureHovered();
    // The window was closed, shown or hidden at the time: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildWindow();
    void buildSearchRow(QWidget *client);
    void buildRecordBoxes(QWidget *client);
    void buildPictureAndLabels(QWidget *client);
    void buildLinksAndNavigation(QWidget *client);
    void buildHiddenControls(QWidget *client);
    void buildMenus();
    void orderTabStops();
    BoundBoxes boundBoxes() const;

    QString m_programFolder;
    QString m_recordsFolder;
    Platform &m_platform;
    std::unique_ptr<DataBinding> m_data1;
    BackupFolderSetting m_backupSetting;
    std::array<QRadioButton *, kSearchColumns.size()> m_searchOptions{};
    EntryFields m_entryFields{};
    bool m_activateOnReturn = false;
};

} // namespace vialdex
