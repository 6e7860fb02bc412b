/*
 * Decides by the text of an address alone whether requests may go there, with isLoopbackHost
 * making the exception for plain http.
 */
#include "download/secure_address.h"

#include <QHostAddress>
#include <QUrl>

namespace korvian {

bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  // A host that is not a literal IP address gives a null address here, hence false.
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool isSecureWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") ||
         (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

}  // namespace korvian
