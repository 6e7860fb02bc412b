/*
 * Checks the finished label texts of Koordinaten: the four formats, the decimal sign, the
 * hemisphere words, the placeholder and the carry of rounded values. Where a converted number is
 * compared, the locale is passed explicitly, so that the result does not depend on the machine's
 * settings. Calls that leave it out get raw fields or no number at all.
 */
#include "main/gps/nmea/coordinate_display.h"

#include <gtest/gtest.h>

namespace korvian::Anzeigen {
namespace {

// Filled by position: short before long for north, south, east and west, then the choice of the
// long words.
const Himmelsrichtungen kWoerter{"N", "Nord", "S", "Süd", "O", "Ost", "W", "West", true};

TEST(Koordinaten, FormatsOfLatitudeAndLongitude) {
  struct Fall {
    KoordinatenFormat format;
    const char* breite;
    const char* laenge;
  };
  // One position in all formats: 7.038 minutes are 7 minutes and 0.038 * 60 = 2.28 seconds, or
  // 7.038 / 60 = 0.1173 degrees. The longitude's 31 / 60 rounds to .51667.
  const Fall faelle[] = {
      {KoordinatenFormat::GradMinNmea, "4807.038 Nord", "01131.000 Ost"},
      {KoordinatenFormat::GradMin, "48°07.038' Nord", "11°31.000' Ost"},
      {KoordinatenFormat::GradMinSek, "48°07'02.28\" Nord", "11°31'00.00\" Ost"},
      {KoordinatenFormat::GradDezimal, "48.11730° Nord", "11.51667° Ost"},
  };
  for (const Fall& fall : faelle) {
    const KoordinatenTexte texte =
        Koordinaten("4807.038", "01131.000", "N", "E", fall.format, kWoerter, false, QLocale::c());
    EXPECT_EQ(texte.breite, QString::fromUtf8(fall.breite));
    EXPECT_EQ(texte.laenge, QString::fromUtf8(fall.laenge));
  }
}

// The received text has a point; the comma can only come from formatting the converted number.
TEST(Koordinaten, DecimalSignOfTheLocale) {
  const KoordinatenTexte texte = Koordinaten("4807.038", "01131.000", "N", "E",
                                             KoordinatenFormat::GradDezimal, kWoerter, false,
                                             QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(texte.breite, QString::fromUtf8("48,11730° Nord"));
}

TEST(Koordinaten, HemisphereWords) {
  Himmelsrichtungen kurz = kWoerter;
  // Only the flag changes; the long words stay filled, so the result shows that the flag makes the
  // choice.
  kurz.langerText = false;
  EXPECT_EQ(Koordinaten("1000.0", "01000.0", "S", "W", KoordinatenFormat::GradMinNmea, kurz, false)
                .breite,
            "1000.0 S");
  EXPECT_EQ(Koordinaten("1000.0", "01000.0", "S", "W", KoordinatenFormat::GradMinNmea, kurz, false)
                .laenge,
            "01000.0 W");
  // Any letter other than N is south, any other than W east.
  const KoordinatenTexte andere =
      Koordinaten("1000.0", "01000.0", "x", "", KoordinatenFormat::GradMinNmea, kWoerter, false);
  EXPECT_EQ(andere.breite, QString::fromUtf8("1000.0 Süd"));
  EXPECT_EQ(andere.laenge, "01000.0 Ost");
}

// Both labels get the same pattern, so the longitude too shows two degree digits. With no refresh
// pending the number part stays empty and only the blank and the word remain.
TEST(Koordinaten, PatternWithoutPositionDuringARefresh) {
  const KoordinatenTexte texte =
      Koordinaten("", "", "", "", KoordinatenFormat::GradMinSek, kWoerter, true, QLocale::c());
  EXPECT_EQ(texte.breite, QString::fromUtf8("dd°mm'ss.s\" Süd"));
  EXPECT_EQ(texte.laenge, QString::fromUtf8("dd°mm'ss.s\" Ost"));
  EXPECT_EQ(Koordinaten("", "", "", "", KoordinatenFormat::GradDezimal, kWoerter, false).breite,
            QString::fromUtf8(" Süd"));
}

// The seconds format needs two carries, from seconds to minutes and on to degrees; the minutes
// format needs one.
TEST(Koordinaten, RoundedSecondsAndMinutesCarry) {
  // 59.99999 minutes round to 60.00 seconds resp. 60.000 minutes.
  EXPECT_EQ(Koordinaten("4759.99999", "01131.0", "N", "E", KoordinatenFormat::GradMinSek, kWoerter,
                        false, QLocale::c())
                .breite,
            QString::fromUtf8("48°00'00.00\" Nord"));
  EXPECT_EQ(Koordinaten("4759.99999", "01131.0", "N", "E", KoordinatenFormat::GradMin, kWoerter,
                        false, QLocale::c())
                .breite,
            QString::fromUtf8("48°00.000' Nord"));
}

}  // namespace
}  // namespace korvian::Anzeigen
