#pragma once

#include <QByteArray>
#include <QString>

namespace vialdex::test {

// The bytes of a file; empty for a file that cannot be read.
QByteArray fileBytes(const QString &path);

} // namespace vialdex::test
