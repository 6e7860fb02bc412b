/*
 * Checks which addresses may be opened and how a position is written for the clipboard and the
 * printed page. The expected coordinates allow for a decimal comma or point, because the tested
 * functions format with the system locale.
 */
#include "main/mapwindow/window/karten_menu.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(KartenMenuTest, OnlyWebAddressesOpen) {
  const std::pair<const char*, const char*> faelle[] = {
      {"https://www.vaduz.li/", "https://www.vaduz.li/"},
      {"http://example.org/a?b=1", "http://example.org/a?b=1"},
      {"www.vaduz.li", "http://www.vaduz.li"},
      {"  WWW.Vaduz.li ", "http://WWW.Vaduz.li"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"www.file:///etc/passwd", "http://www.file:///etc/passwd"},  // a web address all the same
      {"/usr/bin/xterm", ""},
      {"ftp://example.org/", ""},
      {"http://", ""},
      {"", ""}};
  for (const auto& [eingabe, erwartet] : faelle) {
    EXPECT_EQ(oeffenbareAdresse(QString::fromUtf8(eingabe)), QString::fromUtf8(erwartet)) << eingabe;
  }
}

TEST(KartenMenuTest, TheCopiedAndPrintedTextsLabelLatitudeAndLongitude) {
  KartenInfo info;
  info.text = QStringLiteral("Rathaus");
  // Longitude comes first: 952150 is 9.5215 degrees and 4713950 is 47.1395, so exchanged fields
  // would show in both texts.
  info.position = {952150, 4713950};
  // The system's number text, with the system's decimal sign.
  const QString lat = QLocale::system().decimalPoint() == QLatin1String(",") ? QStringLiteral("47,1395") : QStringLiteral("47.1395");
  const QString lon = QLocale::system().decimalPoint() == QLatin1String(",") ? QStringLiteral("9,5215") : QStringLiteral("9.5215");
  EXPECT_EQ(kopierText(info, QStringLiteral("Breite"), QStringLiteral("L\u00E4nge")),
            QStringLiteral("Rathaus\r\nBreite: ") + lat + QStringLiteral(" / L\u00E4nge: ") + lon);
  const QString zeile = druckKoordinaten({952150, 4713950}, QStringLiteral("Breite"), QStringLiteral("L\u00E4nge"));
  // The print line has two decimals: 47.1395 rounds up to 47.14, 9.5215 down to 9.52.
  EXPECT_TRUE(zeile == QStringLiteral("Breite : 47.14 - L\u00E4nge : 9.52") ||
              zeile == QStringLiteral("Breite : 47,14 - L\u00E4nge : 9,52"))
      << zeile.toStdString();
}

}  // namespace
}  // namespace korvian
