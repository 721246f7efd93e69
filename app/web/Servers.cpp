#include "app/web/Servers.h"

namespace vialdex {

QString makerServer()
{
    return qEnvironmentVariable("VIALDEX_MAKER_SERVER", QStringLiteral(VIALDEX_MAKER_SERVER));
}

QString webSearchServer()
{
    return qEnvironmentVariable("VIALDEX_WEB_SEARCH_SERVER", QStringLiteral(VIALDEX_WEB_SEARCH_SERVER));
}

QUrl makerUrl(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(path);
    // An authority with a user name, or anything that is no host, is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}

} // namespace vialdex
