#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <stdexcept>

namespace vialdex {

// A failed export. The message is ready to show the user: it says that the
// export failed and why.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The message of an export that could not write its file.
inline QString writeFailureMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("vialdex::ExportError",
                                       "The export failed: the file \"%1\" could not be written (%2).")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace vialdex
