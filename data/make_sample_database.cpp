// Builds the shipped sample database from its text source:
//   make_sample_database <chemicals.tsv> <output database>
#include "app/structures/StructureTable.h"
#include "data/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: make_sample_database <chemicals.tsv> <database>\n";
        return 2;
    }
    // The sample ships with its structure table, so that the program's first
    // open writes nothing.
    vialdex::structures::registerStructureTable();
    try {
        vialdex::createDatabaseFile(args.at(2), vialdex::readRecordsTsv(args.at(1)));
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    return 0;
}
