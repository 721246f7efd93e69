// A client that writes to a shared database until it is killed, for the
// test of a client killed mid-change:
//   shared_writer CONNINFO update   edits the first record again and again,
//                                   its name and CAS number always alike
//   shared_writer CONNINFO import   stores many records in one transaction
// It says "writing" once its first change has begun.

#include "app/shared/SharedRecordSet.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vialdex;

namespace {

void tellWriting()
{
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
}

void updateForever(SharedRecordSet &records)
{
    for (qint64 round = 1;; ++round) {
        records.MoveFirst();
        records.Edit();
        const QString value = QStringLiteral("round %1").arg(round);
        records.setValue(Column::Name, value);
        records.setValue(Column::CAS, value);
        records.Update();
        if (round == 1)
            tellWriting();
    }
}

void importForever(SharedRecordSet &records)
{
    constexpr qint64 kMany = 100000000;
    ChemicalRecord record;
    record[Column::Name] = QStringLiteral("imported");
    const RecordStream stream = [&record](const RecordVisitor &visit) {
        for (qint64 i = 0; i < kMany; ++i)
            if (!visit(record))
                return false;
        return true;
    };
    records.addRecords(kMany, stream, kMany + 1000, [](qint64 done) {
        if (done == 1024)
            tellWriting();
        return true;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    try {
        SharedRecordSet records(arguments[1]);
        if (arguments[2] == QLatin1String("update"))
            updateForever(records);
        else
            importForever(records);
    } catch (const RecordSetError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
