/*
 * Shows the Options window, in which the user picks the folder for backups. Select runs
 * chooseFolder, which asks for a folder, adds the backup sub-folder, stores the path in the
 * setting and makes the folder. The text box only displays the path: what gets stored comes from
 * the folder dialog, not from the box. showOptions creates the window on the heap, and the window
 * deletes itself when closed.
 */
#include "app/maintenance/Form3.h"

#include "app/maintenance/BackupFolder.h"
#include "app/records/BackupFolderSetting.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "translation/TranslatedText.h"

#include <QDir>
#include <QGroupBox>
#include <QShowEvent>


namespace vialdex {

namespace {

// Constructed before main installs the translation, so it keeps the context and the source text
// instead of a text already translated.
const TranslatedText kBrowsePrompt{
    "vialdex::Form3",
    QT_TRANSLATE_NOOP("vialdex::Form3", "Select Backup folder for Database: Suppose, folder ABC is selected. Then "
                                        "Backup folder will be ABC/BackupVialdex")};

ChameleonButton *makeButton(QWidget *parent, const char *name, const char *caption, const QRect &place)
{
    // The caption arrives as the source text, which QT_TR_NOOP marks at the call; it is translated
    // here.
    auto *button = new ChameleonButton(Form3::tr(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // The tool tip depends on the object name: any name other than chameleonButton1 gets "Close".
    button->setToolTip(QString::fromLatin1(name) == QLatin1String("chameleonButton1")
                           ? Form3::tr("Select Database Backup folder")
                           : Form3::tr("Close"));
    button->setFont(designFont(9.75, true));
    placeInTwips(button, place.x(), place.y(), place.width(), place.height());
    return button;
}

} // namespace

QString Form3::noFolderText() { return tr("Select Backup Folder for Database\r\n"); }

Form3::Form3(BackupFolderSetting &setting, Platform &platform, QWidget *parent)
    : QDialog(parent), m_setting(setting), m_platform(platform)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Options"));
    // CustomizeWindowHint drops the default title bar parts, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // The window must therefore be made with new, and no pointer to it may be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // A twip is 1/1440 inch, so 7935 twips are about 5.5 inches.
    setFixedSize(twipsToPixels(7935), twipsToPixels(1965));

    auto *frame = new QGroupBox(tr("Database Backup Folder"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setFont(designFont(9));
    placeInTwips(frame, 120, 240, 7695, 975);

    Text1 = new TextBox(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(designFont(8.25));
    placeInTwips(Text1, 120, 360, 7455, 375);
    // Without a setting file the box shows a request to choose a folder, which is no path.
    Text1->setPlainText(setting.fileExists() ? setting.folder() : noFolderText());

    chameleonButton1 = makeButton(this, "chameleonButton1", QT_TR_NOOP("Select"), {1620, 1440, 2295, 375});
    chameleonButton2 = makeButton(this, "chameleonButton2", QT_TR_NOOP("Close"), {4020, 1440, 2295, 375});
    connect(chameleonButton1, &QPushButton::clicked, this, &Form3::chooseFolder);
    connect(chameleonButton2, &QPushButton::clicked, this, &QDialog::close);

    // The parent must be a Form1, since the cast gives null for any other object.
    qobject_cast<Form1 *>(parent)->markAsProgramWindow(this);
}

// Centred on the screen, frame included, when first shown.
void Form3::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; skipping them leaves the window where the user moved it.
    if (!e->spontaneous())
        centreOnScreen(*this);
}

// The setting file is written before the folder is made: a folder that
// cannot be made now is made again at the main window's next activation.
void Form3::chooseFolder()
{
    const std::optional<QString> chosen = m_platform.browseForFolder(this, kBrowsePrompt);
    if (!chosen)
        return;
    // Choosing /data gives /data/BackupVialdex, and this full path is what is stored.
    const QString folder = backupFolderIn(*chosen);
    Text1->setPlainText(folder);
    try {
        m_setting.store(folder);
    } catch (const std::exception &e) {
        m_platform.showMessage(this,
                               failureMessage(tr("The backup folder was not saved."), QString::fromUtf8(e.what())));
        // No folder is made for a setting that was not saved.
        return;
    }
    const QString failure = makeBackupFolder(folder);
    if (!failure.isEmpty())
        m_platform.showMessage(this,
                               failureMessage(tr("The backup folder \"%1\" was not created.").arg(folder), failure));
}

void showOptions(Form1 &form)
{
    auto *options = new Form3(form.backupSetting(), form.platform(), &form);
    // Returns at once; the window's own modality, not a nested event loop, keeps the user out of
    // the other windows.
    options->show();
}

} // namespace vialdex
