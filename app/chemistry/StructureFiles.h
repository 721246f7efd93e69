#pragma once

#include <QByteArray>
#include <QString>

namespace vialdex::chemistry {

// The file name, without ".gif", of the structure picture of a chemical: its
// name in small ASCII letters and digits with underscores between the words
// ("COPPER(II) SULFATE" gives "copper_ii_sulfate", "Éther" "ether"), at most
// 60 characters; "structure" when nothing of the name is left. Safe as a
// file name anywhere: no separators, no dots, nothing hidden.
QString structureBaseName(const QString &chemicalName);

// Saves the GIF file into the folder Structures of the program folder (made
// when missing) under the chemical's name, and returns the path to store in
// the record, relative to the program folder ("Structures/benzene.gif").
// Never replaces a file, which may be another record's picture: when the
// name is taken, "_2", "_3" ... are tried; a file that already holds exactly
// these bytes is taken as it is. The file is written under a temporary name
// and renamed into place complete. Throws std::runtime_error, saying why,
// when the picture cannot be saved.
QString saveStructurePicture(const QString &programFolder, const QString &chemicalName, const QByteArray &gif);

} // namespace vialdex::chemistry
