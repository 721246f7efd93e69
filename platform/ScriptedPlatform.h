#pragma once

#include "Platform.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace vialdex {

// The platform layer for tests: records every request and answers from
// queues that the test fills beforehand. An unscripted message box answers
// with its default button; an unscripted dialog is cancelled.
class ScriptedPlatform : public Platform {
public:
    MessageResult showMessage(QWidget *parent, const MessageBoxRequest &request) override;
    std::unique_ptr<ProgressWindow> showProgress(QWidget *parent, const ProgressRequest &request) override;
    std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QString> saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    bool showPrintDialog(QWidget *parent) override;
    std::optional<QString> browseForFolder(QWidget *parent, const QString &title) override;
    bool openAddress(const QUrl &address) override;
    bool startProgram(const QString &path) override;

    // Answers, used in order.
    void answerMessage(MessageResult result) { m_messageAnswers.push_back(result); }
    void answerFileDialog(std::optional<QString> fileName) { m_fileAnswers.push_back(std::move(fileName)); }
    void answerPrintDialog(bool accepted) { m_printAnswers.push_back(accepted); }
    void answerFolder(std::optional<QString> folder) { m_folderAnswers.push_back(std::move(folder)); }

    // What the program asked for.
    std::vector<MessageBoxRequest> messages;
    std::vector<ProgressRequest> progressWindows;
    std::vector<int> progressPercents; // every value shown, by any progress window
    std::vector<FileDialogRequest> openDialogs;
    std::vector<FileDialogRequest> saveDialogs;
    int printDialogs = 0;
    QStringList folderDialogs;
    std::vector<QUrl> openedAddresses;
    QStringList startedPrograms;

    void clear();

private:
    std::deque<MessageResult> m_messageAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::deque<bool> m_printAnswers;
    std::deque<std::optional<QString>> m_folderAnswers;
};

// The result that the default button of a box gives.
MessageResult defaultResult(const MessageBoxRequest &request);

} // namespace vialdex
