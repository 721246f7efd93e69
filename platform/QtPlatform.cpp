/*
 * Answers the program's requests to the desktop with Qt dialogs, Qt services and, for a program
 * held in a descriptor, direct system calls. The dialog methods translate the request into Qt's
 * terms, run a dialog on the stack with exec, and translate the answer back. Progress works
 * differently, since the caller keeps the view and drives it from its own loop. Two titles are
 * kept: one for message boxes and prompts left without a caption, the other for progress windows.
 */
#include "platform/QtPlatform.h"

#include "platform/WindowPlacement.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vialdex {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The pairs stand in the order that defaultButton counts in, and each ties a Qt button to the
// program's own result, so showMessage needs no second table to read the answer.
std::vector<std::pair<QMessageBox::StandardButton, MessageResult>> qtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return {{QMessageBox::Ok, MessageResult::Ok}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageResult::Ok}, {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MessageResult::Yes}, {QMessageBox::No, MessageResult::No}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageResult::Yes}, {QMessageBox::No, MessageResult::No},
                {QMessageBox::Cancel, MessageResult::Cancel}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, MessageResult::Retry}, {QMessageBox::Cancel, MessageResult::Cancel}};
    }
    return {{QMessageBox::Ok, MessageResult::Ok}};
}

// The result of closing the box without a button: Cancel or No where the
// box has one, otherwise its only button.
MessageResult escapeResult(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::YesNo: return MessageResult::No;
    default: return MessageResult::Cancel;
    }
}

std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogRequest &request,
                                       QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setAcceptMode(mode);
    // The commands that save append to a file or add a sheet to it, and say
    // themselves when they will not: "replace it?" would ask the wrong thing.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtFileFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and the list from 0. An index outside the list, such as 0,
        // selects nothing, and the dialog keeps its own first choice.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters.at(index));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The way back to counting from 1: the second filter is found at 1 and reported as 2. Without
    // filters indexOf gives -1, and the caller gets its own filterIndex back.
    const auto selectedFilter = filters.indexOf(dialog.selectedNameFilter());
    return ChosenFile{dialog.selectedFiles().constFirst(),
                      selectedFilter >= 0 ? static_cast<int>(selectedFilter) + 1 : request.filterIndex};
}

// A progress dialog that shows itself once the work has taken a moment. Its
// bar counts in thousandths, since the totals (bytes, records) may pass the
// range of an int. Without a Cancel button it cannot be closed either: the
// work it shows cannot stop halfway.
class QtProgressView : public ProgressView {
public:
    // A total of 0 or less is raised to 1, since setDone divides by it.
    QtProgressView(QWidget *parent, const QString &caption, const QString &label, qint64 total, Cancel cancel)
        : m_dialog(label,
                   cancel == Cancel::Offered ? QCoreApplication::translate("vialdex::QtPlatform", "Cancel") : QString(),
                   0, kSteps, parent),
          m_total(std::max<qint64>(total, 1))
    {
        m_dialog.setWindowTitle(caption);
        if (cancel == Cancel::NotOffered)
            m_dialog.setWindowFlags(m_dialog.windowFlags() & ~Qt::WindowCloseButtonHint);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(400);
        // QProgressDialog would otherwise reset and hide itself at the full value; here the view
        // stays until its owner destroys it.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // Setting the minimum as the first value starts the clock that the minimum duration is
        // measured by.
        m_dialog.setValue(0);
    }

    bool setDone(qint64 done) override
    {
        // With a total of 3,000,000, done at 1,500,000 gives step 500, and a count past the total
        // stays at 1000. Multiplying first keeps the fraction that integer division would drop.
        const auto step = static_cast<int>(std::clamp<qint64>(done * kSteps / m_total, 0, kSteps));
        // Unchanged steps are skipped to spare the redraw and the event handling; with a total of
        // 3,000,000, a click on Cancel is therefore noticed about once in 3,000 units.
        if (step != m_dialog.value())
            m_dialog.setValue(step); // a modal dialog handles the pending events here
        return !m_dialog.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
    qint64 m_total;
};

// Wide enough for the prompt in two lines with no word broken (a path in
// it would otherwise break at a "/").
int promptWidth(const QFontMetrics &metrics, const QString &prompt)
{
    int longestWord = 0;
    for (const QString &word : prompt.split(QLatin1Char(' ')))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    // Breaking a line before a word wastes less than the longest word's width, so the first line
    // holds at least half the prompt and the rest fits in the second. A prompt of 600 pixels with
    // a longest word of 200 gets 500.
    return metrics.horizontalAdvance(prompt) / 2 + longestWord;
}

} // namespace

QStringList qtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The parts are taken in pairs: "GIF Images|*.GIF" becomes "GIF Images (*.GIF)". A last part
    // with no pattern is dropped, and an empty filter, which splits into one empty part, gives an
    // empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // Qt separates patterns with blanks, so "*.gif;*.jpg" becomes "*.gif *.jpg".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return filters;
}

// An empty windowCaption falls back to the member m_programTitle, as the parameter has been moved
// from by then; this needs m_programTitle to be declared first in the class.
QtPlatform::QtPlatform(QString programTitle, QString windowCaption)
    : m_programTitle(std::move(programTitle)),
      m_windowCaption(windowCaption.isEmpty() ? m_programTitle : std::move(windowCaption))
{
}

MessageResult QtPlatform::showMessage(QWidget *parent, const MessageBoxRequest &request)
{
    QMessageBox box(qtIcon(request.icon),
                    request.caption.isEmpty() ? m_programTitle : request.caption,
                    request.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    const auto buttons = qtButtons(request.buttons);
    std::vector<std::pair<QAbstractButton *, MessageResult>> added;
    for (const auto &[standard, result] : buttons)
        added.emplace_back(box.addButton(standard), result);
    // A defaultButton of 0 wraps round to a huge unsigned number, so the one comparison below
    // rejects values on both sides of the range, and Qt then picks the default itself.
    const auto defaultIndex = static_cast<std::size_t>(request.defaultButton - 1);
    if (defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex].first));
    if (parent && parent->isVisible()) {
        QWidget *window = parent->window();
        centreAgainWhenFramed(box, [window] { return currentFrame(*window); });
    }
    box.exec();
    // Closing the box may leave clickedButton matching none of the added buttons; the escape
    // answer for this set of buttons then applies.
    for (const auto &[button, result] : added)
        if (box.clickedButton() == button)
            return result;
    return escapeResult(request.buttons);
}

std::optional<QString> QtPlatform::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    const std::optional<ChosenFile> chosen = runFileDialog(parent, request, QFileDialog::AcceptOpen);
    if (!chosen)
        return std::nullopt;
    return chosen->fileName;
}

std::optional<ChosenFile> QtPlatform::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

std::unique_ptr<QPrinter> QtPlatform::showPrintDialog(QWidget *parent)
{
    // The dialog writes the user's choices into this printer, so it is made first and handed over
    // only when the dialog is accepted.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::optional<QString> QtPlatform::askText(QWidget *parent, const QString &caption, const QString &prompt,
                                           const QString &text)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextPrompt"));
    dialog.setWindowTitle(caption.isEmpty() ? m_programTitle : caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.resize(std::max(dialog.sizeHint().width(), promptWidth(dialog.fontMetrics(), prompt)),
                  dialog.sizeHint().height());
    // An accepted empty box gives an empty string, which the caller can tell from a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// The prompt stands whole inside the dialog, above a tree of the folders
// that opens at the user's home folder. Only a folder that exists can be
// chosen: there is no button to make a new one, and the tree cannot rename
// or move anything.
std::optional<QString> QtPlatform::browseForFolder(QWidget *parent, const QString &prompt)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FolderBrowser"));
    dialog.setWindowTitle(QCoreApplication::translate("vialdex::QtPlatform", "Browse For Folder"));

    auto *promptLabel = new QLabel(prompt, &dialog);
    promptLabel->setObjectName(QStringLiteral("FolderBrowserPrompt"));
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setWordWrap(true);

    QFileSystemModel folders;
    folders.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders.setReadOnly(true);
    folders.setRootPath(QDir::rootPath());
    auto *tree = new QTreeView(&dialog);
    tree->setObjectName(QStringLiteral("FolderBrowserTree"));
    tree->setModel(&folders);
    tree->setHeaderHidden(true);
    for (int column = 1; column < folders.columnCount(); ++column)
        tree->hideColumn(column);
    const QModelIndex home = folders.index(QDir::homePath());
    tree->setCurrentIndex(home);
    tree->expand(home);
    // The folders load in the background: the home folder is brought into
    // view once the dialog is up and again as the folders around it arrive.
    const auto showCurrentFolder = [tree] { tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtTop); };
    // Queued, so that the scroll waits for the event loop and does not run in the middle of the
    // model's own update.
    QObject::connect(&folders, &QFileSystemModel::directoryLoaded, tree, showCurrentFolder, Qt::QueuedConnection);
    QTimer::singleShot(0, tree, showCurrentFolder);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, buttons,
                     [buttons](const QModelIndex &current) {
                         buttons->button(QDialogButtonBox::Ok)->setEnabled(current.isValid());
                     });
    // The current folder was set before the connection above, so its signal was missed and the
    // button's first state is set by hand.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(home.isValid());

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(promptLabel);
    layout->addWidget(tree, 1);
    layout->addWidget(buttons);
    const QMargins margins = layout->contentsMargins();
    // promptWidth measures the text alone, so the layout's margins are added; otherwise the label
    // would be narrower than reckoned and could need a third line.
    dialog.resize(promptWidth(promptLabel->fontMetrics(), prompt) + margins.left() + margins.right(),
                  dialog.fontMetrics().height() * 24);

    if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid())
        return std::nullopt;
    return QDir::cleanPath(folders.filePath(tree->currentIndex()));
}

// The box shows no typed character, takes no input method (which could
// keep what was typed), and the password leaves it only as the answer.
std::optional<QString> QtPlatform::askPassword(QWidget *parent, const QString &caption, const QString &prompt)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PasswordPrompt"));
    dialog.setWindowTitle(caption.isEmpty() ? m_programTitle : caption);

    auto *promptLabel = new QLabel(prompt, &dialog);
    promptLabel->setObjectName(QStringLiteral("PasswordPromptText"));
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setWordWrap(true);
    auto *box = new QLineEdit(&dialog);
    box->setObjectName(QStringLiteral("PasswordBox"));
    box->setEchoMode(QLineEdit::Password);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    promptLabel->setBuddy(box);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(promptLabel);
    layout->addWidget(box);
    layout->addWidget(buttons);
    const QMargins margins = layout->contentsMargins();
    dialog.resize(promptWidth(promptLabel->fontMetrics(), prompt) + margins.left() + margins.right(),
                  dialog.sizeHint().height());

    const bool given = dialog.exec() == QDialog::Accepted;
    // The text is taken before the box is cleared, and the clearing comes before the test, so that
    // it happens on a cancel too.
    QString password = box->text();
    box->clear();
    if (!given)
        return std::nullopt;
    return password;
}

bool QtPlatform::openAddress(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

bool QtPlatform::startProgram(const QString &path)
{
    return QProcess::startDetached(path, {});
}

// The child process leaves the caller's session, so that the program runs
// on by itself, and tells through a pipe why it could not start it; the pipe
// closes without a word when the program has started.
bool QtPlatform::startProgramFromDescriptor(int descriptor, const QString &name)
{
    int report[2];
    // O_CLOEXEC closes the child's writing end when fexecve succeeds, which is what ends the
    // parent's read with 0. Without it the read would wait for as long as the started program kept
    // the pipe open.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // The arguments are prepared before the fork: in a child of a process with several threads,
    // only async-signal-safe calls may be made until the exec, and allocating memory is not one.
    const QByteArray programName = QFile::encodeName(name);
    char *const arguments[] = {const_cast<char *>(programName.constData()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        ::fexecve(descriptor, arguments, environ);
        // Reached only when fexecve failed. The number is saved before write can change errno, and
        // _exit then ends the child without running the exit handlers inherited from the caller.
        const int error = errno;
        [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int error = 0;
    ssize_t told = 0;
    // The parent has closed its own writing end by now, or this read would never see the end of
    // the pipe. A signal may interrupt the wait, so EINTR tries again.
    do
        told = ::read(report[0], &error, sizeof error);
    while (told < 0 && errno == EINTR);
    ::close(report[0]);
    // Zero bytes mean that the exec succeeded. After a reported error the child is about to exit,
    // so waitpid returns soon and collects it.
    if (told != 0) {
        ::waitpid(child, nullptr, 0);
        return false;
    }
    return true;
}

std::unique_ptr<ProgressView> QtPlatform::showProgress(QWidget *parent, const QString &label, qint64 total,
                                                       Cancel cancel)
{
    return std::make_unique<QtProgressView>(parent, m_windowCaption, label, total, cancel);
}

QDateTime QtPlatform::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

} // namespace vialdex
