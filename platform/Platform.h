#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace vialdex {

enum class MessageIcon { None, Information, Question, Exclamation, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

// A modal message box as the program asks for it. An empty caption shows the
// program's title. defaultButton counts the buttons from the left, from 1.
struct MessageBoxRequest {
    QString text;
    QString caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1;
};

// A name that a file dialog returned but that names no file: empty, or one
// blank.
inline bool namesNoFile(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(" ");
}

// A file dialog. The filter is a list of "description|pattern" pairs joined
// by "|", as "GIF Images|*.GIF"; filterIndex picks the entry shown first,
// counting from 1.
struct FileDialogRequest {
    QString title;
    QString initialFolder;
    QString filter;
    int filterIndex = 1;
    QString fileName;
};

// The answer of a file dialog: the chosen file, and the entry of the filter
// list that was selected when the user chose it, counting from 1.
struct ChosenFile {
    QString fileName;
    int filterIndex = 1;
};

// A long piece of work on screen (a copy, an export, a rebuild of the
// search keys): a label, how much of the total is done, and a Cancel button
// where the work can stop halfway. It goes away when destroyed.
enum class Cancel { Offered, NotOffered };

class ProgressView {
public:
    virtual ~ProgressView() = default;
    // Shows how much is done and lets the window handle its events; false
    // once the user has asked to cancel (never without a Cancel button).
    virtual bool setDone(qint64 done) = 0;
};

// Everything the program asks of the desktop: message boxes, dialogs,
// opening addresses and files, starting programs. No other code shows a
// dialog or starts anything, so tests answer all of it with a script.
class Platform {
public:
    virtual ~Platform() = default;

    // The text is shown as plain text: it may name files or values that
    // hold markup.
    virtual MessageResult showMessage(QWidget *parent, const MessageBoxRequest &request) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // A save dialog asks nothing about an existing file: it is the command's
    // to say what it does with it.
    virtual std::optional<ChosenFile> saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // The printer the user chose, set up as he chose it (copies, page range),
    // ready to be painted on; nothing when he cancelled.
    virtual std::unique_ptr<QPrinter> showPrintDialog(QWidget *parent) = 0;
    // Asks for one line of text, with the prompt written above the box and
    // the box holding text at first. The text typed, or nothing when the
    // user cancelled.
    virtual std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &prompt,
                                           const QString &text = {}) = 0;
    // The folder browser, with the prompt written in it. The chosen folder,
    // or nothing when the user cancelled.
    virtual std::optional<QString> browseForFolder(QWidget *parent, const QString &prompt) = 0;
    // Asks for a password, the typed characters not shown, with the prompt
    // written above the box. The password, or nothing when the user
    // cancelled; it is handed to the caller alone, never kept or shown.
    virtual std::optional<QString> askPassword(QWidget *parent, const QString &caption, const QString &prompt) = 0;
    // Opens a web address or a local file with the desktop's program for it.
    virtual bool openAddress(const QUrl &address) = 0;
    // Starts a program without waiting for it.
    virtual bool startProgram(const QString &path) = 0;
    // Starts, without waiting, the program held in the open file descriptor
    // (one whose content can no longer change), under name: what runs is
    // exactly what the descriptor holds, whatever lies at name by then.
    virtual bool startProgramFromDescriptor(int descriptor, const QString &name) = 0;
    // Shows the progress of a long piece of work of total units, modal to
    // the parent. The work runs on the window's thread and reports as it
    // goes; the view appears only once the work has taken a moment.
    virtual std::unique_ptr<ProgressView> showProgress(QWidget *parent, const QString &label, qint64 total,
                                                       Cancel cancel) = 0;
    // The local date and time of the system clock.
    virtual QDateTime currentDateTime() const = 0;
};

} // namespace vialdex
