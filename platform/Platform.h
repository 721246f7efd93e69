#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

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

// A window that shows how far a long piece of work has come, so that the user
// sees that the program is busy. It closes when it is destroyed.
struct ProgressRequest {
    QString text;
    QString caption;
};

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // How much of the work is done, 0 to 100.
    virtual void setPercent(int percent) = 0;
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
    // Work that runs on the window's thread calls setPercent as it goes; the
    // window may wait a moment before it appears, so that short work shows
    // none.
    virtual std::unique_ptr<ProgressWindow> showProgress(QWidget *parent, const ProgressRequest &request) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // True when the user chose OK.
    virtual bool showPrintDialog(QWidget *parent) = 0;
    // The chosen folder, or nothing when the user cancelled.
    virtual std::optional<QString> browseForFolder(QWidget *parent, const QString &title) = 0;
    // Opens a web address or a local file with the desktop's program for it.
    virtual bool openAddress(const QUrl &address) = 0;
    // Starts a program without waiting for it.
    virtual bool startProgram(const QString &path) = 0;
};

} // namespace vialdex
