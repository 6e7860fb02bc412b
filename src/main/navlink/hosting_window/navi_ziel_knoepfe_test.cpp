/*
 * Checks the buttons through their settings entries: what a click stores, when it asks, and which
 * coordinate texts count as unset. The fixture plays the GPS with a fixed position and records the
 * questions instead of showing them, so the number of boxes tells whether a click asked.
 */
#include "main/navlink/hosting_window/navi_ziel_knoepfe.h"

#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"

namespace korvian {
namespace {

class NaviZielKnoepfeTest : public ::testing::Test {
 protected:
  NaviZielKnoepfeTest() {
    // All 300 entries start as "0", so both buttons begin unset and wert() can index 110 to 116
    // directly.
    einstellungen.EinstWerte[1] = QStringList(300, QStringLiteral("0"));
    texte.SprachTexte[128][kMessageColumn] = QStringLiteral("Keine Position.µSpeichern?");
  }
  QString& wert(int n) { return einstellungen.EinstWerte[1][n]; }

  SettingsArrays einstellungen;
  LanguageTexts texte;
  testing::RecordingPrompts fragen;
  NaviZielKnoepfe::Position hier{48.25, 11.5};
  NaviZielKnoepfe knoepfe{einstellungen, texte, fragen, [this] { return hier; }};
};

TEST_F(NaviZielKnoepfeTest, HomeWithoutPositionAsksAndStoresTheCurrentOne) {
  EXPECT_EQ(knoepfe.klick(ZielKnopf::Home), std::nullopt);
  EXPECT_EQ(fragen.boxes, QStringList{"question|Set Home|Keine Position.\r\nSpeichern?"});
  EXPECT_EQ(wert(110), "48.25");
  EXPECT_EQ(wert(111), "11.5");
  EXPECT_EQ(wert(112), "Home");

  const auto ziel = knoepfe.klick(ZielKnopf::Home);
  ASSERT_TRUE(ziel);
  EXPECT_EQ(ziel->name, "Home");
  EXPECT_EQ(ziel->breite, "48.25");
  EXPECT_EQ(ziel->laenge, "11.5");
  // Still one box: the click on a set button returned the destination without asking.
  EXPECT_EQ(fragen.boxes.size(), 1);

  knoepfe.loeschen(ZielKnopf::Home);
  EXPECT_EQ(wert(110), "0");
  EXPECT_EQ(wert(112), "");
  EXPECT_EQ(knoepfe.klick(ZielKnopf::Home), std::nullopt);
  EXPECT_EQ(fragen.boxes.size(), 2);
}

TEST_F(NaviZielKnoepfeTest, NoKeepsTheButtonUnsetAndFavoritHasItsOwnSettings) {
  fragen.answerYes = false;
  EXPECT_EQ(knoepfe.klick(ZielKnopf::Favorit), std::nullopt);
  EXPECT_TRUE(fragen.boxes.first().startsWith("question|Set Favorit|"));
  // A no writes nothing, so both coordinates still read "0".
  EXPECT_FALSE(knoepfe.gesetzt(ZielKnopf::Favorit));
  fragen.answerYes = true;
  knoepfe.klick(ZielKnopf::Favorit);
  EXPECT_EQ(wert(116), "Favorit");
  EXPECT_EQ(wert(114), "48.25");
  // Favorit's values start at 114, so Home's 110 to 112 are untouched.
  EXPECT_FALSE(knoepfe.gesetzt(ZielKnopf::Home));
}

TEST_F(NaviZielKnoepfeTest, OnlyBothCoordinatesZeroCountAsUnset) {
  struct Fall {
    const char* breite;
    const char* laenge;
    bool gesetzt;
  };
  // The comparison is of text, not numbers: "0.0" with "0" counts as set, and so does a single
  // zero as in "0" with "7".
  for (const Fall& f : {Fall{"0", "0", false}, Fall{"", "", false}, Fall{"20", "-20", true},
                        Fall{"0", "7", true}, Fall{"0.0", "0", true}}) {
    wert(110) = QString::fromLatin1(f.breite);
    wert(111) = QString::fromLatin1(f.laenge);
    EXPECT_EQ(knoepfe.gesetzt(ZielKnopf::Home), f.gesetzt) << f.breite << "/" << f.laenge;
  }
}

}  // namespace
}  // namespace korvian
