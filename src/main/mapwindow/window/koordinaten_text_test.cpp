/*
 * Tests the coordinate texts in both directions: formatting by option and locale, reading typed
 * forms, and writing followed by reading. The fixture supplies the option list and the four
 * hemisphere words that the formatting looks up, and its helper fixes the C locale so that results
 * do not depend on the machine.
 */
#include "main/mapwindow/window/koordinaten_text.h"

#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct KoordinatenTextTest : ::testing::Test {
  KoordinatenTextTest() {
    // Thirty entries make the indexes 15 to 18 valid, all switched off at first.
    settings.EinstOptions = QList<bool>(30, false);
    texts.SprachTexte[12][kTextColumn] = QStringLiteral("N");
    texts.SprachTexte[14][kTextColumn] = QStringLiteral("S");
    texts.SprachTexte[16][kTextColumn] = QStringLiteral("O");
    texts.SprachTexte[18][kTextColumn] = QStringLiteral("W");
  }
  QString make(const QString& zahl, bool longitude, int option) {
    // Options left from an earlier call are cleared, as otherwise 15 would win over a later 16.
    settings.EinstOptions.fill(false);
    if (option > 0) settings.EinstOptions[option] = true;
    return MakeCoordinates(zahl, longitude, settings, texts, QLocale::c());
  }
  SettingsArrays settings;
  LanguageTexts texts;
};

TEST_F(KoordinatenTextTest, FormatsByOption) {
  struct Fall {
    const char* zahl;
    bool longitude;
    int option;
    QString text;
  };
  // For 9.2584 the fraction gives 15.504 minutes, and .504 of a minute gives 30.24 seconds. Option
  // 0 sets none of the formats, so only the blank and the hemisphere word remain.
  const Fall faelle[] = {
      {"-8.5", true, 16, QStringLiteral("8°30.000' W")},
      {"48.5125", false, 15, QStringLiteral("4830.7500 N")},
      {"-33.25", false, 18, QStringLiteral("33.25000° S")},
      {"9,2584", true, 17, QStringLiteral("9°15'30.24\" O")},
      {"9.2584", true, 0, QStringLiteral(" O")},
      {"", false, 16, QStringLiteral(" N")},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(make(QString::fromLatin1(f.zahl), f.longitude, f.option), f.text) << f.zahl;
  }
}

TEST_F(KoordinatenTextTest, MakeUsesTheLocaleDecimalSign) {
  settings.EinstOptions[16] = true;
  // Called directly, since the helper would format with the C locale and show a point.
  EXPECT_EQ(MakeCoordinates(QStringLiteral("8.5"), true, settings, texts, QLocale(QLocale::German)),
            QStringLiteral("8°30,000' O"));
}

TEST(ReadCoordinates, DegreesMinutesSecondsAndHemispheres) {
  struct Fall {
    QString lat, lon;
    double erwLat, erwLon;
  };
  // The cases cover a decimal comma, hemisphere letters before and after the number, a small "w",
  // minutes without their mark, and text without a number, which reads as 0.
  const Fall faelle[] = {
      {QStringLiteral("48°30' N"), QStringLiteral("9°15'30\" E"), 48.5, 9.0 + 15 / 60.0 + 30 / 3600.0},
      {QStringLiteral("48°30' S"), QStringLiteral("9,25"), -48.5, 9.25},
      {QStringLiteral("12,5"), QStringLiteral("W 3°30'"), 12.5, -3.5},
      {QStringLiteral("N48°45"), QStringLiteral("8°6' w"), 48.75, -8.1},
      {QStringLiteral("abc"), QStringLiteral(""), 0, 0},
  };
  for (const Fall& f : faelle) {
    const KoordPaar p = ReadCoordinates(f.lat, f.lon);
    EXPECT_NEAR(p.lat, f.erwLat, 1e-9) << f.lat.toStdString();
    EXPECT_NEAR(p.lon, f.erwLon, 1e-9) << f.lon.toStdString();
  }
}

TEST_F(KoordinatenTextTest, MakeThenReadGivesTheNumberBack) {
  for (int option : {15, 16, 17, 18}) {
    const QString lat = make(QStringLiteral("-47.123456"), false, option);
    const QString lon = make(QStringLiteral("8.654321"), true, option);
    if (option == 15) continue;  // degrees and minutes run together: not meant to be read back
    const KoordPaar p = ReadCoordinates(lat, lon);
    // The coarsest format here rounds to 0.001 minute, an error of at most about 0.0000083 degree,
    // well within the tolerance.
    EXPECT_NEAR(p.lat, -47.123456, 1e-4) << option << " " << lat.toStdString();
    EXPECT_NEAR(p.lon, 8.654321, 1e-4) << option << " " << lon.toStdString();
  }
}

}  // namespace
}  // namespace korvian
