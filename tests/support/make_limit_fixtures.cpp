// Builds the two databases of the record-limit tests into a folder, once per
// build tree: a million records holding only a name, and the same with one
// record more.
//   make_limit_fixtures FOLDER
#include "app/records/RecordLimit.h"
#include "app/records/store/RecordSet.h"
#include "data/DatabaseBuilder.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace vialdex;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_limit_fixtures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString million = folder.filePath(QStringLiteral("million.mdb"));
    const QString millionAndOne = folder.filePath(QStringLiteral("million-and-one.mdb"));
    createDatabaseFile(million, kMaxRecords, [](qint64 i) {
        ChemicalRecord record;
        record[Column::Name] = QStringLiteral("R%1").arg(i + 1);
        return record;
    });
    QFile::remove(millionAndOne);
    if (!QFile::copy(million, millionAndOne)) {
        std::fprintf(stderr, "cannot copy the million-record fixture\n");
        return 1;
    }
    RecordSet more(millionAndOne);
    more.AddNew();
    more.setValue(Column::Name, QStringLiteral("ONE TOO MANY"));
    more.Update();
    return 0;
}
