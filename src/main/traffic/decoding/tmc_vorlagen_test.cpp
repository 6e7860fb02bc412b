// The shipped language files fill every traffic template.

#include "main/shell/languages/language_file.h"
#include "main/shell/testing/language_test_files.h"
#include "main/traffic/decoding/tmc_meldungsort.h"
#include "main/traffic/decoding/tmc_titel.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TmcVorlagen, ShippedTemplatesFillWithoutLeftovers) {
  for (const char* datei : {"Standard.lng", "english.lng", "german.lng"}) {
    SCOPED_TRACE(datei);
    // Created anew for each file, so texts loaded from the previous one cannot fill a gap in the
    // next.
    testing::TmcTestVorlagen vorlagen;
    loadLanguageTexts(testing::kTemplateLanguageFolder + QLatin1Char('/') + QString::fromLatin1(datei), vorlagen.texte);
    TmcMeldungsort ort;
    ort.P = QStringLiteral("A9 Autobahn");
    ort.N1 = QStringLiteral("AS Musterdorf");
    ort.N2 = QStringLiteral("AS Beispielheim");
    ort.A = QStringLiteral("Nordstadt");
    ort.B = QStringLiteral("Südstadt");
    ort.R = QStringLiteral("Kreis");
    // The four loops give 16 combinations. The eight with a single point all use title template
    // 84; the others reach 85 to 88 and the spoken 21 to 24, each for urban and other places.
    for (const bool einzelpunkt : {true, false}) {
      for (const bool urban : {true, false}) {
        for (const int extent : {0, 2}) {
          for (const int richtung : {1, 2}) {
            ort.einzelpunkt = einzelpunkt;
            ort.urban = urban;
            const TmcTitel t = tmcTitel(vorlagen, ort, extent, richtung, QStringLiteral("Stau"), QString());
            // "#" introduces a placeholder, so one left over means a part was not filled in.
            EXPECT_FALSE(t.titel.contains(QLatin1Char('#'))) << t.titel.toStdString();
            EXPECT_FALSE(t.gesprochen.contains(QLatin1Char('#'))) << t.gesprochen.toStdString();
            // The event text must appear in both results, which also rules out an empty template.
            EXPECT_TRUE(t.titel.contains(QStringLiteral("Stau")));
            EXPECT_TRUE(t.gesprochen.contains(QStringLiteral("Stau")));
          }
        }
      }
    }
    // These spoken templates are not used by tmcTitel and are filled here with a single value.
    for (const int nummer : {18, 19, 26, 27, 30}) {
      const QString text = SystemAPI::TextVorlage(vorlagen, vorlagen.texte.text(nummer, kSpokenColumn), QStringLiteral("5 km"));
      // An empty text would pass the check for "#", so it is ruled out separately.
      EXPECT_FALSE(text.isEmpty()) << nummer;
      EXPECT_FALSE(text.contains(QLatin1Char('#'))) << nummer;
    }
  }
}

}  // namespace
}  // namespace korvian
