// The platform layer of the Update test build: the real one, except that a
// message box is not shown but written, one JSON object a line, to
// "messages.jsonl" in the program folder, and answered with OK. So the tests
// read what a real Update process told the user.
//
// It also plays the part of someone who puts another file in the
// installer's place at the last moment: when the program folder holds a
// file "swap-in", it is renamed over the installer just before a program is
// started.
#include "platform/QtPlatform.h"
#include "update/UpdatePlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

namespace vialdex {

namespace {

class RecordingPlatform : public QtPlatform {
public:
    explicit RecordingPlatform(const QString &programTitle) : QtPlatform(programTitle), m_title(programTitle) {}

    MessageResult showMessage(QWidget *, const MessageBoxRequest &request) override
    {
        const QJsonObject message{
            {QStringLiteral("text"), request.text},
            {QStringLiteral("caption"), request.caption},
            {QStringLiteral("shownCaption"), request.caption.isEmpty() ? m_title : request.caption},
            {QStringLiteral("buttons"), int(request.buttons)},
            {QStringLiteral("icon"), int(request.icon)},
            {QStringLiteral("defaultButton"), request.defaultButton},
        };
        QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("messages.jsonl")));
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        return MessageResult::Ok;
    }

    bool startProgram(const QString &path) override
    {
        swapInstallerIfAsked();
        return QtPlatform::startProgram(path);
    }

    bool startProgramFromDescriptor(int descriptor, const QString &name) override
    {
        swapInstallerIfAsked();
        return QtPlatform::startProgramFromDescriptor(descriptor, name);
    }

private:
    static void swapInstallerIfAsked()
    {
        const QDir folder(QCoreApplication::applicationDirPath());
        const QString swapIn = folder.filePath(QStringLiteral("swap-in"));
        if (QFile::exists(swapIn))
            std::filesystem::rename(QFile::encodeName(swapIn).toStdString(),
                                    QFile::encodeName(folder.filePath(QStringLiteral("VialdexNew"))).toStdString());
    }

    QString m_title;
};

} // namespace

std::unique_ptr<Platform> updatePlatform(const QString &programTitle)
{
    return std::make_unique<RecordingPlatform>(programTitle);
}

} // namespace vialdex
