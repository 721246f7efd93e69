#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace vialdex {

// What a file to import holds: the names in its header row, and its other
// rows as text, one cell per header (short rows filled with empty cells).
struct ImportTable {
    QStringList headers;
    std::vector<QStringList> rows;
};

// A file that cannot be read for import; the message names it and says why.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace vialdex
