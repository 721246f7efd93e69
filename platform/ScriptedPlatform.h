#pragma once

#include "platform/Platform.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace vialdex {

// The platform layer for tests: records every request and answers from
// queues that the test fills beforehand. An unscripted message box answers
// with its default button; an unscripted dialog is cancelled.
class ScriptedPlatform : public Platform {
public:
    MessageResult showMessage(QWidget *parent, const MessageBoxRequest &request) override;
    std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<ChosenFile> saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    std::unique_ptr<QPrinter> showPrintDialog(QWidget *parent) override;
    std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &prompt,
                                   const QString &text) override;
    std::optional<QString> browseForFolder(QWidget *parent, const QString &prompt) override;
    std::optional<QString> askPassword(QWidget *parent, const QString &caption, const QString &prompt) override;
    bool openAddress(const QUrl &address) override;
    bool startProgram(const QString &path) override;
    // Noted in startedPrograms by name; never started.
    bool startProgramFromDescriptor(int descriptor, const QString &name) override;
    std::unique_ptr<ProgressView> showProgress(QWidget *parent, const QString &label, qint64 total,
                                               Cancel cancel) override;
    QDateTime currentDateTime() const override { return clock; }

    // Answers, used in order.
    void answerMessage(MessageResult result) { m_messageAnswers.push_back(result); }
    // A file dialog's answer (nothing: Cancel), chosen with the filter entry
    // that the dialog showed first.
    void answerFileDialog(std::optional<QString> fileName);
    // A save dialog's answer, chosen with another filter entry selected.
    void answerSaveDialog(const QString &fileName, int filterIndex);
    // OK with a printer that prints into this PDF file, or (nothing) Cancel.
    void answerPrintDialog(std::optional<QString> pdfFile) { m_printAnswers.push_back(std::move(pdfFile)); }
    void answerFolder(std::optional<QString> folder) { m_folderAnswers.push_back(std::move(folder)); }
    // The password typed, or (nothing) Cancel.
    void answerPassword(std::optional<QString> password) { m_passwordAnswers.push_back(std::move(password)); }
    // The text typed into the next text prompt, or (nothing) Cancel.
    void answerText(std::optional<QString> text) { m_textAnswers.push_back(std::move(text)); }
    // The user cancels the next long piece of work once it has done this
    // much.
    void cancelProgressAt(qint64 done) { m_cancelAt = done; }
    // Programs are really started (for process tests), besides being noted.
    bool startProgramsForReal = false;
    // What openAddress answers: false for a desktop without a program for
    // the address.
    bool addressesOpen = true;
    // What the system clock says.
    QDateTime clock = QDateTime::currentDateTime();
    // What the desktop does while a box or dialog is up, before it answers:
    // a real one takes the keyboard focus from the window it is shown over.
    std::function<void()> whileShown;

    // What the program asked for.
    std::vector<MessageBoxRequest> messages;
    // For each message, the window it was asked over and whether that
    // window was on screen then.
    struct MessageParent {
        const QWidget *window;
        bool shown;
    };
    std::vector<MessageParent> messageParents;
    std::vector<FileDialogRequest> openDialogs;
    std::vector<FileDialogRequest> saveDialogs;
    int printDialogs = 0;
    // The caption, prompt and first text of each text prompt.
    struct TextPrompt {
        QString caption;
        QString prompt;
        QString text;
    };
    std::vector<TextPrompt> textPrompts;
    QStringList folderDialogs;
    // The caption and prompt of each password request (never an answer).
    struct PasswordPrompt {
        QString caption;
        QString prompt;
    };
    std::vector<PasswordPrompt> passwordPrompts;
    std::vector<QUrl> openedAddresses;
    QStringList startedPrograms;
    // The label and total of each progress view, the last amount done
    // shown in it, and whether it offered Cancel.
    struct Progress {
        QString label;
        qint64 total = 0;
        qint64 lastDone = -1;
        Cancel cancel = Cancel::Offered;
    };
    std::vector<Progress> progress;

    void clear();

private:
    void runWhileShown();

    struct FileAnswer {
        QString fileName;
        std::optional<int> filterIndex; // nothing: the one shown first
    };

    std::deque<MessageResult> m_messageAnswers;
    std::deque<std::optional<FileAnswer>> m_fileAnswers;
    std::deque<std::optional<QString>> m_printAnswers;
    std::deque<std::optional<QString>> m_textAnswers;
    std::deque<std::optional<QString>> m_folderAnswers;
    std::deque<std::optional<QString>> m_passwordAnswers;
    std::optional<qint64> m_cancelAt;
};

// The result that the default button of a box gives.
MessageResult defaultResult(const MessageBoxRequest &request);

} // namespace vialdex
