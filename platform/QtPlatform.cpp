#include "QtPlatform.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>

#include <utility>
#include <vector>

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

std::optional<QString> runFileDialog(QWidget *parent, const FileDialogRequest &request,
                                     QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtFileFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters.at(index));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// A progress dialog without a Cancel button: the work it shows cannot be
// stopped halfway. Being modal, it handles the window events at each step.
class ProgressDialog : public ProgressWindow {
public:
    ProgressDialog(QWidget *parent, const ProgressRequest &request)
        : m_dialog(request.text, QString(), 0, 100, parent)
    {
        m_dialog.setWindowTitle(request.caption);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(kShownAfterMs);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }

    void setPercent(int percent) override { m_dialog.setValue(percent); }

private:
    static constexpr int kShownAfterMs = 500;
    QProgressDialog m_dialog;
};

} // namespace

QStringList qtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return filters;
}

QtPlatform::QtPlatform(QString programTitle) : m_programTitle(std::move(programTitle)) {}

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
    const auto defaultIndex = static_cast<std::size_t>(request.defaultButton - 1);
    if (defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex].first));
    box.exec();
    for (const auto &[button, result] : added)
        if (box.clickedButton() == button)
            return result;
    return escapeResult(request.buttons);
}

std::unique_ptr<ProgressWindow> QtPlatform::showProgress(QWidget *parent, const ProgressRequest &request)
{
    return std::make_unique<ProgressDialog>(parent, request);
}

std::optional<QString> QtPlatform::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtPlatform::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

bool QtPlatform::showPrintDialog(QWidget *parent)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPlatform::browseForFolder(QWidget *parent, const QString &title)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtPlatform::openAddress(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

bool QtPlatform::startProgram(const QString &path)
{
    return QProcess::startDetached(path, {});
}

} // namespace vialdex
