// The message link in the program: the relay for Windows navigation programs comes with the
// link's first command when a Wine prefix exists, and a relay that cannot run is reported once.
#include "main/app/connections/navi_link_parts.h"

#include "common/testing/widget_application.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_store.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/session/single_instance.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

class RecordedNotices : public NoticeSink {
 public:
  void Hinweis(const QString& text, int, bool, int) override { texte.append(text); }
  QStringList texte;
};

TEST(NaviLinkPartsTest, TheFirstCommandInAPrefixStartsTheRelayAndAMissingRelayIsReportedOnce) {
  testing::widgetApplication();
  QTemporaryDir home;
  Registry::ScopedStoreFolder store(home.filePath(QStringLiteral("config")));
  wine::testing::TestPrefix prefix;
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramKey + QStringLiteral("\\Programm"),
                            wine::WinePrefix::kWertOrdner, prefix.ordner());
  dbus::testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  QDBusConnection eigene = bus.connect(QStringLiteral("korvian"));
  ASSERT_TRUE(eigene.registerService(SingleInstance::kServiceName));
  GPSWindow window;
  RecordedNotices notices;
  window.setNoticeSink(&notices);
  window.values().texts.SprachTexte[NaviLinkParts::kRelayBeendetText][kMessageColumn] = QStringLiteral("Relay ended:");
  MeldungsListe meldungen;
  NaviLinkParts parts(window, meldungen);
  ASSERT_TRUE(parts.anmelden(eigene));

  // No navigation program has announced itself yet: nothing is sent, but the relay is wanted.
  EXPECT_FALSE(parts.NaviSenden(1));
  const QString datei = prefix.pfad(NaviLinkParts::kRelayDatei);
  ASSERT_TRUE(QFile::exists(datei));
  EXPECT_EQ(QFile::permissions(datei) & 0x0077, QFileDevice::Permissions());
  // Beside this test there is no relay program.
  EXPECT_EQ(notices.texte, QStringList{QStringLiteral("Relay ended: no relay at ") +
                                       QCoreApplication::applicationDirPath() + QStringLiteral("/message_relay.exe")});
  EXPECT_TRUE(parts.NaviSenden(0));
  EXPECT_EQ(notices.texte.size(), 1);
}

}  // namespace
}  // namespace korvian
