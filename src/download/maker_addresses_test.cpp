/*
 * Stores addresses under the download settings key, reads them back with readMakerAddresses and
 * checks what makerUrl and homepage make of them. The fixture hands a temporary folder to the
 * settings store, and the tests write their values through Registry before reading. Addresses are
 * read afresh after each write, since the returned struct is a plain copy that does not follow
 * later changes.
 */
#include "download/maker_addresses.h"

#include "download/ftp_account.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

class MakerAddressesTest : public ::testing::Test {
 protected:
  // Must be declared before store_, which takes its path; in reverse order of destruction the
  // store lets go before the folder is deleted.
  QTemporaryDir folder_;
  Registry::ScopedStoreFolder store_{folder_.path()};
  const QString key_ = kDownloadSettingsKey;
};

TEST_F(MakerAddressesTest, NothingIsConfiguredByDefault) {
  const MakerAddresses addresses = readMakerAddresses();
  EXPECT_TRUE(addresses.MakerServer.isEmpty());
  EXPECT_TRUE(addresses.HomepageGerman.isEmpty());
  EXPECT_TRUE(addresses.HomepageEnglish.isEmpty());
  EXPECT_TRUE(addresses.POIDownloadURL.isEmpty());
  EXPECT_TRUE(addresses.MapDownloadURL.isEmpty());
  EXPECT_TRUE(addresses.makerUrl("/update.ini").isEmpty());
}

TEST_F(MakerAddressesTest, StoredAddressesAreReadTrimmedAndJoinedWithPaths) {
  // The blanks and the final "/" are both there on purpose: the joined address below must have
  // neither a blank nor a double slash.
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "MakerServer", " https://maker.example/ ");
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "HomepageGerman", "https://maker.example/de");
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "HomepageEnglish", "https://maker.example/en");
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "POIDownloadURL", "https://poi.example");
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "MapDownloadURL", "https://maps.example");
  const MakerAddresses addresses = readMakerAddresses();
  EXPECT_EQ(addresses.makerUrl("/update.ini"), "https://maker.example/update.ini");
  EXPECT_EQ(addresses.homepage("german"), "https://maker.example/de");
  EXPECT_EQ(addresses.homepage("english"), "https://maker.example/en");
  // A language without a home page of its own gets the English one.
  EXPECT_EQ(addresses.homepage("french"), "https://maker.example/en");
  EXPECT_EQ(addresses.POIDownloadURL, "https://poi.example");
  EXPECT_EQ(addresses.MapDownloadURL, "https://maps.example");
}

TEST_F(MakerAddressesTest, OnlyHttpsOrLoopbackHttpServersAreContacted) {
  // An empty updateUrl means that the server is refused. The name 127.0.0.1.example.org only
  // begins like a loopback address, so it must fail, while HTTPS in capitals passes and keeps its
  // spelling.
  const struct {
    const char* server;
    const char* updateUrl;
  } cases[] = {
      {"https://maker.example", "https://maker.example/update.ini"},
      {"HTTPS://maker.example/", "HTTPS://maker.example/update.ini"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/update.ini"},
      {"http://localhost/", "http://localhost/update.ini"},
      {"http://[::1]:81", "http://[::1]:81/update.ini"},
      {"http://maker.example", ""},
      {"http://127.0.0.1.example.org", ""},
      {"ftp://maker.example", ""},
      {"file:///etc", ""},
      {"maker.example", ""},
  };
  for (const auto& c : cases) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "MakerServer", c.server);
    EXPECT_EQ(readMakerAddresses().makerUrl("/update.ini"), QString::fromLatin1(c.updateUrl)) << c.server;
  }
}

}  // namespace
}  // namespace korvian
