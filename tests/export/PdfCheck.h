#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vialdex::test {

// A printed PDF file read back with poppler's tools.

// The PDF's text, each line with its runs of blanks made one blank, empty
// lines left out.
QStringList pdfLines(const QString &pdf);

int pdfPages(const QString &pdf);

// The page of each picture in the PDF.
QList<int> pdfPicturePages(const QString &pdf);

} // namespace vialdex::test
