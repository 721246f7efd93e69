#pragma once

#include "platform/Platform.h"

namespace vialdex {

// The platform layer on the real desktop.
class QtPlatform : public Platform {
public:
    // programTitle is the caption of message boxes that have none of their
    // own; windowCaption that of the progress windows (programTitle when
    // empty).
    explicit QtPlatform(QString programTitle, QString windowCaption = {});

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
    bool startProgramFromDescriptor(int descriptor, const QString &name) override;
    std::unique_ptr<ProgressView> showProgress(QWidget *parent, const QString &label, qint64 total,
                                               Cancel cancel) override;
    QDateTime currentDateTime() const override;

private:
    QString m_programTitle;
    QString m_windowCaption;
};

// Turns "Desc|*.ext|Other|*.a;*.b" into Qt's "Desc (*.ext);;Other (*.a *.b)"
// list, one entry per pair.
QStringList qtFileFilters(const QString &filter);

} // namespace vialdex
