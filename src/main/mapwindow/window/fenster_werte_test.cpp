/*
 * Checks the stored window values against a registry store in a temporary folder and settings
 * built in memory. The cases cover the fallbacks for missing values, the twips actually written,
 * and zoom levels outside the table.
 */
#include "main/mapwindow/window/fenster_werte.h"

#include "main/shell/settings/settings_arrays.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(FensterWerte, PlaceAndSearchHistoryRoundTripThroughTheStore) {
  QTemporaryDir dir;
  // Declared after the folder, so it is destroyed before the folder is removed.
  Registry::ScopedStoreFolder store(dir.path());
  const QRect jetzt(10, 20, 650, 530);
  EXPECT_EQ(ladeFensterPlatz(jetzt), jetzt);  // nothing stored yet
  speichereFensterPlatz(QRect(33, 44, 800, 600));
  // Reads the raw text because a round trip alone would not show the unit: 800 pixels times 15 are
  // 12000 twips.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Zielfenster"),
                                  QStringLiteral("WinWidth")),
            QStringLiteral("12000"));  // twips
  EXPECT_EQ(ladeFensterPlatz(jetzt), QRect(33, 44, 800, 600));

  // The place saved above lies under another key, so the history is still unset here.
  const Suchverlauf leer = ladeSuchverlauf();
  EXPECT_EQ(leer.State, -1);
  EXPECT_EQ(leer.Search.size(), kSuchverlaufEintraege);
  EXPECT_TRUE(leer.Search.join(QString()).isEmpty());

  Suchverlauf v;
  v.State = 3;
  // The empty middle entry must keep its position, otherwise "Köln" would move from index 2 to 1.
  // The seven entries not given are stored as empty text.
  v.Search = QStringList{QStringLiteral("München"), QString(), QStringLiteral("Köln")};
  v.SearchStr = QStringList{QStringLiteral("Hauptstraße")};
  speichereSuchverlauf(v);
  const Suchverlauf zurueck = ladeSuchverlauf();
  EXPECT_EQ(zurueck.State, 3);
  EXPECT_EQ(zurueck.Search.at(0), QStringLiteral("München"));
  EXPECT_EQ(zurueck.Search.at(2), QStringLiteral("Köln"));
  EXPECT_EQ(zurueck.Search.size(), kSuchverlaufEintraege);
  EXPECT_EQ(zurueck.SearchStr.at(0), QStringLiteral("Hauptstraße"));
}

TEST(FensterWerte, StoredZoomLevelsComeBackInsideTheTable) {
  SettingsArrays settings;
  // Filled in advance because the loop assigns index 25 directly, which needs an existing entry.
  settings.EinstWerte[1] = QStringList(200, QString());
  struct Fall {
    const char* gespeichert;
    int stufe;
    double wert;
  };
  // One level below the table, one above it, an empty setting and one that is already valid.
  for (const Fall& f : {Fall{"0", 1, 0}, Fall{"20", 15, 1000}, Fall{"", 1, 0}, Fall{"9", 9, 40}}) {
    settings.EinstWerte[1][25] = QString::fromLatin1(f.gespeichert);
    const StartZoom z = ladeStartZoom(settings);
    EXPECT_EQ(z.ZoomStufe, f.stufe) << f.gespeichert;
    EXPECT_EQ(z.ZoomWert, f.wert) << f.gespeichert;
  }
}

TEST(FensterWerte, SymbolSizeDefaultsToThreeAndBothValuesAreSaved) {
  SettingsArrays settings;
  EXPECT_EQ(ladeSymbolGroesse(settings), 3);
  EXPECT_EQ(settings.EinstWerte[1].value(156), QStringLiteral("3"));
  speichereZoomUndSymbol(settings, 12, 5);
  EXPECT_EQ(settings.EinstWerte[1].value(25), QStringLiteral("12"));
  EXPECT_EQ(ladeSymbolGroesse(settings), 5);
}

}  // namespace
}  // namespace korvian
