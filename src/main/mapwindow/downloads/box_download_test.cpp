/*
 * Checks the size limit, address, name and server setting of a box download without any network.
 * The box() helper takes left, top, width and height in degrees. Locale and registry are shared
 * state, so the tests set the default locale explicitly and redirect the registry to a temporary
 * folder.
 */
#include "main/mapwindow/downloads/box_download.h"
#include "platform/settings/registry.h"
#include "main/mapwindow/testing/sicht_box.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::box;

// 0.49 degree is a span of 49000 and passes; 0.5 is 50000, the limit itself, and is enough to
// refuse the box in either direction alone.
TEST(BoxDownload, OnlyViewsBelowHalfADegreeEachWay) {
  EXPECT_FALSE(boxZuGross(box(7.41, 43.74, 0.49, 0.49)));
  EXPECT_TRUE(boxZuGross(box(7.41, 43.74, 0.5, 0.1)));
  EXPECT_TRUE(boxZuGross(box(7.41, 43.74, 0.1, 0.5)));
}

TEST(BoxDownload, AddressWithPointsNameWithTheLocalesSign) {
  const QLocale deutsch(QLocale::German, QLocale::Germany);
  // German is the default while the address is built, so its points can't come from the locale.
  // The default is then C while the name is built, so its commas must come from the argument: 7.41
  // becomes "07,4".
  QLocale::setDefault(deutsch);
  EXPECT_EQ(xapiAdresse(QStringLiteral("https://xapi.example"), box(7.41, 43.74, 0.02, 0.01)),
            QStringLiteral("https://xapi.example/api/xapi_meta?*[bbox=7.41,43.73,7.43,43.74]"));
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(boxName(box(7.41, 43.74, 0.02, 0.01), deutsch), QStringLiteral("Box 07,4_43,7.dwl"));
  EXPECT_EQ(boxName(box(11.5, 48.1, 0.02, 0.01), deutsch), QStringLiteral("Box 11,5_48,1.dwl"));
  EXPECT_EQ(boxName(box(11.5, 48.1, 0.02, 0.01), QLocale::c()), QStringLiteral("Box 11.5_48.1.dwl"));
}

TEST(BoxDownload, ServerSettingTakesOnlyWebAddresses) {
  QTemporaryDir store;
  // Declared after the folder it uses, so the redirection ends before the folder is deleted.
  Registry::ScopedStoreFolder speicher(store.path());
  const QString schluessel = QStringLiteral("Software\\Korvian\\Programm");
  EXPECT_EQ(xapiServer(), QString::fromLatin1(kXapiServerVorgabe));
  // Plain http to another host is refused like the other schemes; the loopback address further
  // down is the accepted case for http.
  for (const char* falsch : {"file:///etc", "javascript:alert(1)", "nur text", "http://xapi.example",
                             "ftp://xapi.example"}) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, schluessel, QString::fromLatin1(kXapiServerWert),
                              QString::fromLatin1(falsch));
    EXPECT_EQ(xapiServer(), QString::fromLatin1(kXapiServerVorgabe)) << falsch;
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, schluessel, QString::fromLatin1(kXapiServerWert),
                            QStringLiteral("http://127.0.0.1:8080/"));
  EXPECT_EQ(xapiServer(), QStringLiteral("http://127.0.0.1:8080"));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, schluessel, QString::fromLatin1(kXapiServerWert),
                            QStringLiteral("https://xapi.example/"));
  EXPECT_EQ(xapiServer(), QStringLiteral("https://xapi.example"));
}

}  // namespace
}  // namespace korvian
