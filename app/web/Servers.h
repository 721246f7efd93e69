#pragma once

#include <QString>
#include <QUrl>

namespace vialdex {

// The two web servers the program talks to. Each is a build setting (a
// CMake cache variable) that the environment variable of the same name
// overrides when the program runs, so that a test or a trial points it at a
// server of its own.

// The maker's web server: the home page, the version file and the
// installer. VIALDEX_MAKER_SERVER.
QString makerServer();

// The web search server of the web search command. VIALDEX_WEB_SEARCH_SERVER.
QString webSearchServer();

// "http://" + host + path. Invalid when host is no host name (with an
// optional port).
QUrl makerUrl(const QString &host, const QString &path);

} // namespace vialdex
