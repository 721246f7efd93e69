#pragma once

#include <QByteArray>
#include <QString>

namespace vialdex::test {

// The bytes of a file; empty for a file that cannot be read.
QByteArray fileBytes(const QString &path);

// Writes a file whole; a test that cannot write its fixture stops there.
void writeFileBytes(const QString &path, const QByteArray &content);

} // namespace vialdex::test
