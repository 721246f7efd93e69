/*
 * Fills the formula, weight and picture boxes of the form from the SMILES code in its text box.
 * The code is read first, and the boxes are touched only when that gives a molecule. The picture
 * is then drawn by the same chemistry object, encoded as GIF and saved; an exception on that way
 * becomes a message.
 */
#include "app/editing/FillFromSmiles.h"

#include "app/chemistry/Formula.h"
#include "app/chemistry/GifEncoder.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/chemistry/StructureFiles.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/SmilesDisplay.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"
#include "translation/TranslatedText.h"

#include <QCoreApplication>
#include <QLabel>

#include <stdexcept>

namespace vialdex {

namespace {

using namespace chemistry;

const TranslatedText kNotFilled{
    "vialdex::FillFromSmiles",
    QT_TRANSLATE_NOOP("vialdex::FillFromSmiles", "The record was not filled from its SMILES code.")};
const TranslatedText kNoPicture{
    "vialdex::FillFromSmiles",
    QT_TRANSLATE_NOOP("vialdex::FillFromSmiles",
                      "The formula and weight were filled in, but the structure picture was not saved.")};

// Draws the structure at the size the picture box shows it and saves it;
// returns the Image value of the saved file.
QString saveDrawnStructure(Form1 &form, SmilesChemistry &chemistry, const QString &smiles)
{
    // The drawing gets only the time that reading the code left over, so a null picture is
    // possible even for a code that was read.
    const QImage picture = chemistry.picture(smiles, form.ui.chemstrimagebox->contentsRect().size(), Caption::None);
    if (picture.isNull())
        throw std::runtime_error(
            QCoreApplication::translate("vialdex::FillFromSmiles", "Drawing the structure took too long.")
                .toStdString());
    // The file is named after what the name box holds now, which may not be stored yet.
    return saveStructurePicture(form.recordsFolder(), form.ui.nametxt->toPlainText(), encodeGif(picture));
}

} // namespace

void fillFromSmiles(Form1 &form)
{
    SmilesChemistry &chemistry = smilesChemistry(form);
    const QString smiles = form.ui.smilestxt->toPlainText();
    const SmilesResult result = chemistry.read(smiles);
    if (result.reading != SmilesReading::Read) {
        form.platform().showMessage(&form, failureMessage(kNotFilled, result.problem));
        return;
    }
    form.ui.mfortxt->setText(result.facts.formula);
    form.ui.mwttxt->setText(weightText(result.facts.weight));
    try {
        // The box is set only once the file is saved, so a failure leaves the earlier Image value
        // in place.
        form.ui.Text8->setText(saveDrawnStructure(form, chemistry, smiles));
    } catch (const std::exception &e) {
        form.platform().showMessage(&form, failureMessage(kNoPicture, QString::fromStdString(e.what())));
        return;
    }
    // Reached only with the new path in Text8; after a failed save the display is not refreshed.
    refreshStructurePicture(form);
}

} // namespace vialdex
