#include "LimitFixtures.h"

#include "ProgramFolder.h"

#include "DatabaseBuilder.h"
#include "records/RecordLimit.h"
#include "records/RecordSet.h"

#include <QFile>

#include <stdexcept>

namespace vialdex::test {

LimitFixtures::LimitFixtures()
{
    createDatabaseFile(million(), kMaxRecords, [](qint64 i) { return record(QStringLiteral("R%1").arg(i + 1)); });
    if (!QFile::copy(million(), millionAndOne()))
        throw std::runtime_error("cannot copy the million-record fixture");
    RecordSet more(millionAndOne());
    more.AddNew();
    more.setValue(Column::Name, QStringLiteral("ONE TOO MANY"));
    more.Update();
}

} // namespace vialdex::test
