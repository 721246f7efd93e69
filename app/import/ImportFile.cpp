#include "app/import/ImportFile.h"

#include "app/import/DelimitedText.h"
#include "app/import/SdFile.h"
#include "app/import/Workbooks.h"

#include <QFileInfo>

namespace vialdex {

const QString kImportFilter = QStringLiteral(
    "Text Files (CSV, TSV)|*.csv;*.tsv;*.txt|SD Files|*.sdf;*.sd|Excel Workbooks|*.xls;*.xlsx|All Files|*.*");

ImportTable readImportFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("sdf") || suffix == QLatin1String("sd"))
        return readSdFile(fileName);
    if (suffix == QLatin1String("xls"))
        return readXlsFile(fileName);
    if (suffix == QLatin1String("xlsx"))
        return readXlsxFile(fileName);
    return readDelimitedFile(fileName);
}

} // namespace vialdex
