/*
 * Stands in for the desktop by noting each request in a public list and answering from queues
 * filled beforehand. A dialog or message box passes through three steps in a fixed order: the
 * request is recorded, the whileShown hook runs, and then the front answer is taken. The hook can
 * therefore inspect the request just made and still queue the answer to it. Opening addresses,
 * starting programs and showing progress skip the hook and the queues.
 */
#include "platform/ScriptedPlatform.h"

#include <QPrinter>
#include <QProcess>
#include <QWidget>

namespace vialdex {

namespace {

// The next queued answer, or the fallback when none is left.
template<typename T>
T takeFirst(std::deque<T> &queue, T fallback)
{
    // A queued Cancel is an entry holding nullopt, so it uses up its place in the queue. Nullopt,
    // Nullopt, "a" cancels two dialogs and answers the third.
    if (!queue.empty()) {
        fallback = std::move(queue.front());
        queue.pop_front();
    }
    return fallback;
}

// Notes what the work shows in the platform's list; cancels where told.
class ScriptedProgressView : public ProgressView {
public:
    // The new entry must already be in the list, since the view takes the last one as its own.
    ScriptedProgressView(std::vector<ScriptedPlatform::Progress> &list, std::optional<qint64> cancelAt)
        : m_list(list), m_index(list.size() - 1), m_cancelAt(cancelAt)
    {
    }

    bool setDone(qint64 done) override
    {
        m_list[m_index].lastDone = done;
        // False tells the work to stop. With a cancel point of 50, reports of 40 and 60 give true
        // and then false, and lastDone ends at 60. Where Cancel was not offered, the cancel point
        // has no effect.
        return !(m_list[m_index].cancel == Cancel::Offered && m_cancelAt && done >= *m_cancelAt);
    }

private:
    // Held as list and index because a later view's push_back may move the entries, which would
    // leave a pointer to one dangling. The list must not be cleared while the view is still
    // reporting.
    std::vector<ScriptedPlatform::Progress> &m_list;
    std::size_t m_index;
    std::optional<qint64> m_cancelAt;
};

} // namespace

void ScriptedPlatform::runWhileShown()
{
    // Calling an empty std::function would throw.
    if (whileShown)
        whileShown();
}

MessageResult defaultResult(const MessageBoxRequest &request)
{
    // Any number but 2 or 3, or one beyond the box's buttons, falls back to the first button: 3 on
    // a YesNo box gives Yes.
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

MessageResult ScriptedPlatform::showMessage(QWidget *parent, const MessageBoxRequest &request)
{
    messages.push_back(request);
    // Visibility is read now because the hook may hide or show the window.
    messageParents.push_back({parent, parent && parent->isVisible()});
    runWhileShown();
    return takeFirst(m_messageAnswers, defaultResult(request));
}

void ScriptedPlatform::answerFileDialog(std::optional<QString> fileName)
{
    if (fileName)
        m_fileAnswers.push_back(FileAnswer{std::move(*fileName), std::nullopt});
    else
        m_fileAnswers.push_back(std::nullopt);
}

void ScriptedPlatform::answerSaveDialog(const QString &fileName, int filterIndex)
{
    // Open and save dialogs share this queue, so answers must be queued in the order the dialogs
    // appear, whatever their kind.
    m_fileAnswers.push_back(FileAnswer{fileName, filterIndex});
}

std::optional<QString> ScriptedPlatform::openFileName(QWidget *, const FileDialogRequest &request)
{
    openDialogs.push_back(request);
    runWhileShown();
    const std::optional<FileAnswer> answer = takeFirst<std::optional<FileAnswer>>(m_fileAnswers, std::nullopt);
    if (!answer)
        return std::nullopt;
    return answer->fileName;
}

std::optional<ChosenFile> ScriptedPlatform::saveFileName(QWidget *, const FileDialogRequest &request)
{
    saveDialogs.push_back(request);
    runWhileShown();
    const std::optional<FileAnswer> answer = takeFirst<std::optional<FileAnswer>>(m_fileAnswers, std::nullopt);
    if (!answer)
        return std::nullopt;
    // Without a scripted index the request's own is returned, as if the user had left the filter
    // alone.
    return ChosenFile{answer->fileName, answer->filterIndex.value_or(request.filterIndex)};
}

std::optional<QString> ScriptedPlatform::askText(QWidget *, const QString &caption, const QString &prompt,
                                                 const QString &text)
{
    textPrompts.push_back({caption, prompt, text});
    runWhileShown();
    return takeFirst<std::optional<QString>>(m_textAnswers, std::nullopt);
}

std::unique_ptr<QPrinter> ScriptedPlatform::showPrintDialog(QWidget *)
{
    ++printDialogs;
    runWhileShown();
    const std::optional<QString> pdfFile = takeFirst<std::optional<QString>>(m_printAnswers, std::nullopt);
    if (!pdfFile)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(*pdfFile);
    // A fixed page size keeps the layout independent of the machine's default paper.
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

std::optional<QString> ScriptedPlatform::browseForFolder(QWidget *, const QString &prompt)
{
    folderDialogs << prompt;
    runWhileShown();
    return takeFirst<std::optional<QString>>(m_folderAnswers, std::nullopt);
}

std::optional<QString> ScriptedPlatform::askPassword(QWidget *, const QString &caption, const QString &prompt)
{
    passwordPrompts.push_back({caption, prompt});
    runWhileShown();
    return takeFirst<std::optional<QString>>(m_passwordAnswers, std::nullopt);
}

bool ScriptedPlatform::openAddress(const QUrl &address)
{
    openedAddresses.push_back(address);
    return addressesOpen;
}

bool ScriptedPlatform::startProgram(const QString &path)
{
    startedPrograms << path;
    // The path is noted even when the real start fails; without real starts the answer is true.
    return !startProgramsForReal || QProcess::startDetached(path, {});
}

bool ScriptedPlatform::startProgramFromDescriptor(int, const QString &name)
{
    startedPrograms << name;
    return true;
}

std::unique_ptr<ProgressView> ScriptedPlatform::showProgress(QWidget *, const QString &label, qint64 total,
                                                             Cancel cancel)
{
    // A lastDone of -1 means that no amount has been reported yet, which differs from a reported
    // 0.
    progress.push_back({label, total, -1, cancel});
    auto view = std::make_unique<ScriptedProgressView>(progress, m_cancelAt);
    // The cancel point serves one view only, and is used up even by a view that offers no Cancel.
    m_cancelAt.reset();
    return view;
}

// Drops records, unused answers and the hook, but leaves startProgramsForReal and clock as they
// were set.
void ScriptedPlatform::clear()
{
    messages.clear();
    messageParents.clear();
    openDialogs.clear();
    saveDialogs.clear();
    printDialogs = 0;
    textPrompts.clear();
    folderDialogs.clear();
    passwordPrompts.clear();
    openedAddresses.clear();
    startedPrograms.clear();
    progress.clear();
    m_messageAnswers.clear();
    m_fileAnswers.clear();
    m_printAnswers.clear();
    m_textAnswers.clear();
    m_folderAnswers.clear();
    m_passwordAnswers.clear();
    m_cancelAt.reset();
    addressesOpen = true;
    whileShown = nullptr;
}

} // namespace vialdex
