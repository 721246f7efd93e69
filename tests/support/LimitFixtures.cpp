/*
 * Names the two prebuilt record-limit databases inside the folder that the build compiles in as
 * VIALDEX_LIMIT_FIXTURES_DIR.
 */
#include "tests/support/LimitFixtures.h"

#include <QDir>

namespace vialdex::test {

QString millionRecordsFixture()
{
    return QDir(QStringLiteral(VIALDEX_LIMIT_FIXTURES_DIR)).filePath(QStringLiteral("million.mdb"));
}

QString millionAndOneRecordsFixture()
{
    return QDir(QStringLiteral(VIALDEX_LIMIT_FIXTURES_DIR)).filePath(QStringLiteral("million-and-one.mdb"));
}

} // namespace vialdex::test
