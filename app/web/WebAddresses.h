#pragma once

#include <QString>
#include <QUrl>

namespace vialdex {

// The web addresses that the program hands to the browser, built and checked
// without any window.

// The path of the maker's home page (the download page) on the maker's web
// server.
inline const QString kHomePagePath = QStringLiteral("/my_softwares.htm");

// The home page on the maker's web server host: invalid when host is no
// host name.
QUrl homePageAddress(const QString &host);
// The same address as text, for showing it: "http://" + host + the path;
// empty when no host is set.
QString homePageText(const QString &host);

// The web search for a chemical name on the web search server host:
// "http://" host "/search?hl=en&q=" name "&meta=", the name percent-encoded
// as a query value, whole (not trimmed; an empty name gives "q=&meta=").
// Invalid when host is no host name.
QUrl webSearchAddress(const QString &host, const QString &name);

// Longest stored link that is handed to the browser.
inline constexpr qsizetype kMaxLinkLength = 2000;

// Why a stored link is not handed to the browser.
enum class LinkRefusal {
    None,
    NotWebAddress, // not http or https, no host, control characters
    TooLong,       // longer than kMaxLinkLength
};

// A stored link checked before the browser gets it: only http and https
// addresses with a host go out, as written; a link without a scheme ("www.x.org/a",
// "host:8080/a") is taken as http. Anything else -- file:, javascript:, data:,
// a path to a program, a link with control characters -- is refused, so that
// a link in a database never makes the desktop run or open something local.
struct CheckedLink {
    QUrl address;                          // valid exactly when not refused
    LinkRefusal refusal = LinkRefusal::None;
};
CheckedLink checkStoredLink(const QString &link);

} // namespace vialdex
