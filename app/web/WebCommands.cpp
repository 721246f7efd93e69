/*
 * Carries out the menu commands that lead to the browser. Each takes its text from the form or a
 * server setting, lets the functions of WebAddresses build or check the address, and then either
 * shows one message box and stops or hands the address to the platform. Nothing is kept between
 * calls.
 */
#include "app/web/WebCommands.h"

#include "app/records/Captions.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/web/Servers.h"
#include "app/web/WebAddresses.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QLocale>

namespace vialdex {

namespace {

// Every refusal other than TooLong gets the "not a web address" wording, None included, so call it
// only for a link that was refused.
MessageBoxRequest refusedLinkMessage(int number, LinkRefusal refusal)
{
    // The limit is written with the English locale, so 2000 shows as "2,000" whatever the
    // desktop's language.
    const QString text =
        refusal == LinkRefusal::TooLong
            ? QCoreApplication::translate("vialdex::WebCommands",
                                          "Link %1 of this record is longer than %2 characters, so it was not opened.")
                  .arg(number)
                  .arg(QLocale(QLocale::English).toString(kMaxLinkLength))
            : QCoreApplication::translate("vialdex::WebCommands",
                                          "Link %1 of this record is not a web address, so it was not opened. "
                                          "Only http and https links are opened.")
                  .arg(number);
    return {text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Exclamation};
}

// A server setting that names no host: the address cannot be built.
MessageBoxRequest badServerMessage(const QString &whatFailed, const char *setting, const QString &value)
{
    // Both values go into one arg call, so a "%1" inside the setting's value is shown as it stands
    // and not filled in.
    return failureMessage(whatFailed, QCoreApplication::translate("vialdex::WebCommands",
                                                                  "The server setting %1 (\"%2\") is not a host name.")
                                          .arg(QString::fromLatin1(setting), value));
}

// hostBox and linkBox must belong to the same link; number serves only the refusal message.
void openLink(Form1 &form, int number, const LineBox *hostBox, const QString &placeholder, const TextBox *linkBox)
{
    Platform &platform = form.platform();
    // A missing link is known by the placeholder in the host box, not by an empty link box, so
    // placeholder must match that box's text exactly.
    if (hostBox->text() == placeholder) {
        platform.showMessage(&form, {QCoreApplication::translate("vialdex::WebCommands", "Website URL not found"),
                                     kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
        return;
    }
    const CheckedLink link = checkStoredLink(linkBox->toPlainText());
    if (link.refusal != LinkRefusal::None) {
        platform.showMessage(&form, refusedLinkMessage(number, link.refusal));
        return;
    }
    // The address is valid here, because checkStoredLink gives a valid one whenever it does not
    // refuse.
    platform.openAddress(link.address);
}

} // namespace

void openLink1(Form1 &form)
{
    openLink(form, 1, form.ui.Text1, kNoLink1, form.ui.Link1txt);
}

void openLink2(Form1 &form)
{
    openLink(form, 2, form.ui.Text2, kNoLink2, form.ui.Link2txt);
}

void searchTheWeb(Form1 &form)
{
    const QString server = webSearchServer();
    const QUrl address = webSearchAddress(server, boxText(form.ui.nametxt));
    // Only the server can make this fail: an empty name still gives a valid search address.
    if (!address.isValid()) {
        form.platform().showMessage(
            &form,
            badServerMessage(QCoreApplication::translate("vialdex::WebCommands", "The web search was not opened."),
                             "VIALDEX_WEB_SEARCH_SERVER", server));
        return;
    }
    form.platform().openAddress(address);
}

void openHomePageFrom(QWidget *owner, Platform &platform)
{
    const QString server = makerServer();
    // Tested before the address is built, so that a build without a server gets its own message
    // and not the one for a bad setting.
    if (server.isEmpty()) {
        platform.showMessage(
            owner, {QCoreApplication::translate("vialdex::WebCommands", "This build of Vialdex has no home page set."),
                    kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
        return;
    }
    const QUrl address = homePageAddress(server);
    if (!address.isValid()) {
        platform.showMessage(owner,
                             badServerMessage(QCoreApplication::translate("vialdex::WebCommands",
                                                                          "The Vialdex home page was not opened."),
                                              "VIALDEX_MAKER_SERVER", server));
        return;
    }
    platform.openAddress(address);
}

void openHomePage(Form1 &form)
{
    openHomePageFrom(&form, form.platform());
}

} // namespace vialdex
