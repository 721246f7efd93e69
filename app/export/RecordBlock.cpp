#include "RecordBlock.h"

#include "ExportError.h"
#include "TargetPath.h"

#include <QFile>

namespace vialdex {

const std::array<BlockLine, 19> kBlockLines = {{
    {"Chemical Name :          ", Column::Name},
    {"IUPAC Name :             ", Column::IUPAC},
    {"CAS Registry Number :    ", Column::CAS},
    {"EC Number :              ", Column::EC},
    {"Molecular Formula :      ", Column::MolFormula},
    {"Molecular Weight :       ", Column::MolWeight},
    {"Equivalent Weight :      ", Column::EqWeight},
    {"Solubility :             ", Column::Solubility},
    {"Physical Appearance :    ", Column::Appearance},
    {"Specific Gravity :       ", Column::Spgr},
    {"pH Value :               ", Column::pH},
    {"Melting Point :          ", Column::MP},
    {"Boiling Point :          ", Column::BP},
    {"Purity (Commercial) :    ", Column::Purity},
    {"STP Outline :                    ", Column::STP},
    {"SMILES Code :            ", Column::SMILES},
    {"Link1 Page :    ", Column::Link1},
    {"Link2 Page :      ", Column::Link2},
    {"Special Note :           ", Column::SpecialNote},
}};

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kSeparatorBlanks = 24;
// How much of an existing file is looked at to tell text from binary data.
constexpr qint64 kTextProbeSize = 8192;

// A multi-line box may hold its line breaks as LF; the file holds CR LF
// throughout, so a bare LF gets its CR. Everything else stays as it is.
QByteArray withCrLf(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String(kLineEnd));
    return text.toUtf8();
}

// A text file holds no NUL byte; a workbook, a document or a picture does
// near its start. Text appended to one of those would damage it.
void checkIsTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(kTextProbeSize).contains('\0'))
        return;
    throw ExportError(QStringLiteral("The export failed: the file \"%1\" is not a text file, and adding the "
                                     "record's text would damage it. It was left as it was.")
                          .arg(shownPath(path)));
}

} // namespace

QByteArray recordBlock(const ChemicalRecord &shown)
{
    QByteArray block(kSeparatorBlanks, ' ');
    block += kLineEnd;
    for (const BlockLine &line : kBlockLines) {
        block += line.label;
        block += withCrLf(shown[line.column]);
        block += kLineEnd;
    }
    return block;
}

void appendRecordBlock(const QString &path, const ChemicalRecord &shown)
{
    checkTargetPath(path);
    checkIsTextFile(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ExportError(writeFailureMessage(path, file.errorString()));
    // A block is written whole or not at all: a failed write is cut off again.
    const qint64 sizeBefore = file.size();
    const QByteArray block = recordBlock(shown);
    if (file.write(block) != block.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.resize(sizeBefore);
        throw ExportError(writeFailureMessage(path, reason));
    }
}

} // namespace vialdex
