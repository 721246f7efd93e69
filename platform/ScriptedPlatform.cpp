#include "ScriptedPlatform.h"

namespace vialdex {

namespace {

// The next queued answer, or the fallback when none is left.
template<typename T>
T takeFirst(std::deque<T> &queue, T fallback)
{
    if (!queue.empty()) {
        fallback = std::move(queue.front());
        queue.pop_front();
    }
    return fallback;
}

class RecordedProgress : public ProgressWindow {
public:
    explicit RecordedProgress(std::vector<int> &percents) : m_percents(percents) {}
    void setPercent(int percent) override { m_percents.push_back(percent); }

private:
    std::vector<int> &m_percents;
};

} // namespace

MessageResult defaultResult(const MessageBoxRequest &request)
{
    const int second = request.defaultButton == 2;
    const int third = request.defaultButton == 3;
    switch (request.buttons) {
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::OkCancel: return second ? MessageResult::Cancel : MessageResult::Ok;
    case MessageButtons::YesNo: return second ? MessageResult::No : MessageResult::Yes;
    case MessageButtons::YesNoCancel:
        return third ? MessageResult::Cancel : second ? MessageResult::No : MessageResult::Yes;
    case MessageButtons::RetryCancel: return second ? MessageResult::Cancel : MessageResult::Retry;
    }
    return MessageResult::Ok;
}

MessageResult ScriptedPlatform::showMessage(QWidget *, const MessageBoxRequest &request)
{
    messages.push_back(request);
    return takeFirst(m_messageAnswers, defaultResult(request));
}

std::unique_ptr<ProgressWindow> ScriptedPlatform::showProgress(QWidget *, const ProgressRequest &request)
{
    progressWindows.push_back(request);
    return std::make_unique<RecordedProgress>(progressPercents);
}

std::optional<QString> ScriptedPlatform::openFileName(QWidget *, const FileDialogRequest &request)
{
    openDialogs.push_back(request);
    return takeFirst<std::optional<QString>>(m_fileAnswers, std::nullopt);
}

std::optional<QString> ScriptedPlatform::saveFileName(QWidget *, const FileDialogRequest &request)
{
    saveDialogs.push_back(request);
    return takeFirst<std::optional<QString>>(m_fileAnswers, std::nullopt);
}

bool ScriptedPlatform::showPrintDialog(QWidget *)
{
    ++printDialogs;
    return takeFirst(m_printAnswers, false);
}

std::optional<QString> ScriptedPlatform::browseForFolder(QWidget *, const QString &title)
{
    folderDialogs << title;
    return takeFirst<std::optional<QString>>(m_folderAnswers, std::nullopt);
}

bool ScriptedPlatform::openAddress(const QUrl &address)
{
    openedAddresses.push_back(address);
    return true;
}

bool ScriptedPlatform::startProgram(const QString &path)
{
    startedPrograms << path;
    return true;
}

void ScriptedPlatform::clear()
{
    messages.clear();
    progressWindows.clear();
    progressPercents.clear();
    openDialogs.clear();
    saveDialogs.clear();
    printDialogs = 0;
    folderDialogs.clear();
    openedAddresses.clear();
    startedPrograms.clear();
    m_messageAnswers.clear();
    m_fileAnswers.clear();
    m_printAnswers.clear();
    m_folderAnswers.clear();
}

} // namespace vialdex
