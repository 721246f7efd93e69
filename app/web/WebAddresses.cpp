#include "app/web/WebAddresses.h"

#include "app/web/Servers.h"

#include <QRegularExpression>

#include <algorithm>

namespace vialdex {

namespace {

const QString kHttp = QStringLiteral("http");
const QString kHttps = QStringLiteral("https");

bool isControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// "scheme:" at the start of the link. A host followed by a port number
// ("localhost:8080/page") has the shape of a scheme too, but names none.
bool hasScheme(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+([/?#]|$)"));
    return scheme.match(link).hasMatch() && !hostAndPort.match(link).hasMatch();
}

} // namespace

QUrl homePageAddress(const QString &host)
{
    return makerUrl(host, kHomePagePath);
}

QString homePageText(const QString &host)
{
    if (host.isEmpty())
        return {};
    return QStringLiteral("http://") + host + kHomePagePath;
}

QUrl webSearchAddress(const QString &host, const QString &name)
{
    QUrl address = makerUrl(host, QStringLiteral("/search"));
    if (!address.isValid())
        return {};
    // Every character but the unreserved ones encoded, so that blanks, "+",
    // "&", "#", "%" and "=" reach the search engine as part of the name.
    const QString query = QStringLiteral("hl=en&q=") + QString::fromLatin1(QUrl::toPercentEncoding(name))
                          + QStringLiteral("&meta=");
    address.setQuery(query, QUrl::StrictMode);
    return address;
}

CheckedLink checkStoredLink(const QString &link)
{
    if (link.size() > kMaxLinkLength)
        return {{}, LinkRefusal::TooLong};
    if (std::any_of(link.begin(), link.end(), isControlCharacter))
        return {{}, LinkRefusal::NotWebAddress};
    const QUrl address(hasScheme(link) ? link : QStringLiteral("http://") + link, QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != kHttp && scheme != kHttps) || address.host().isEmpty())
        return {{}, LinkRefusal::NotWebAddress};
    return {address, LinkRefusal::None};
}

} // namespace vialdex
