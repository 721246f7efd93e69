/*
 * Reads and writes whole files for the tests; a failed read gives empty bytes, while a failed
 * write aborts the run through qFatal.
 */
#include "tests/support/Files.h"

#include <QFile>

namespace vialdex::test {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFileBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace vialdex::test
