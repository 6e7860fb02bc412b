/*
 * Tests the reading and writing of map folders and the choice of a map on real files in a
 * temporary folder. bild writes a picture and its calibration, ansichtMitListe reads the folder
 * into a view, and SelectMap then works on that view. Pictures have to be written before the list
 * is read. Most boxes lie around longitude 8.5 and latitude 47.5, so that one point falls into
 * several pictures and their size or the zoom decides.
 */
#include "main/mapwindow/view/karten_wahl.h"
#include "main/mapwindow/view/kartenbild.h"
#include "main/mapwindow/view/maps_ini.h"
#include "main/mapwindow/view/zoom_steuerung.h"

#include "common/files/ini_file.h"
#include "common/testing/widget_application.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace korvian {
namespace {

// A Maps folder of tiny pictures with their calibrations.
class KartenOrdnerTest : public ::testing::Test {
 protected:
  KartenOrdnerTest() { testing::widgetApplication(); }

  QString ordner() const { return dir_.path(); }
  QString ini() const { return dir_.filePath(QStringLiteral("Maps.ini")); }

  // A picture of w x h pixels calibrated on the box (lon1..lon2, lat2..lat1) with its
  // reference points in the corners.
  void bild(const QString& datei, float lon1, float lat1, float lon2, float lat2, int w = 40,
            int h = 30, bool groesseBekannt = true) {
    // The usual 40 x 30 pixels on a box of one degree give 30 / 1 / 100 = 0.3 pixels per 1/100
    // degree.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(dir_.filePath(datei), "PNG"));  // read back by its content
    // Drops four characters, which is the extension of names such as "Karte.png"; "Lang.jpeg"
    // becomes "Lang.".
    const QString section = datei.chopped(4);
    // QString::number writes a decimal point whatever the locale is.
    auto set = [&](const char* key, double value) {
      INISchreiben(ini(), section, QLatin1String(key), QString::number(value));
    };
    set("LeftTopLon", lon1);
    set("RightTopLon", lon2);
    set("RightTopLat", lat1);
    set("MiddleBotLat", lat2);
    set("RightTopX", w);
    set("MiddleBotX", w / 2.0);
    set("MiddleBotY", h);
    set("LeftBotY", h);
    // Without these keys the record has the size 0 and learns it at the first load.
    if (groesseBekannt) {
      set("PicWidth", w);
      set("PicHeight", h);
    }
  }

  // The window field of 400 x 300 enters the numbers below: the width the detail test, the height
  // the picture factor.
  KartenAnsicht ansichtMitListe() {
    KartenAnsicht a;
    a.KartenListe = leseKartenOrdner(ordner()).karten;
    a.FeldBreite = 400;
    a.FeldHoehe = 300;
    return a;
  }

  // Finds a record by name, so that a test need not know the order of the listing; 0 is no valid
  // index and means not found.
  int index(const KartenAnsicht& a, const QString& name) const {
    for (int i = 1; i <= a.KartenListe.anzahl(); ++i) {
      if (a.KartenListe[i].Name == name) return i;
    }
    return 0;
  }

  QTemporaryDir dir_;
};

// Of the six files only Grosse.JPG and Karte.png become maps; the third record is the world map.
TEST_F(KartenOrdnerTest, WhichFilesArePictureMaps) {
  bild(QStringLiteral("Grosse.JPG"), 8, 48, 9, 47);
  bild(QStringLiteral("Lang.jpeg"), 8, 48, 9, 47);
  bild(QStringLiteral("Falsch.ifb"), 8, 48, 9, 47);
  bild(QStringLiteral("Karte.png"), 8, 48, 9, 47);
  bild(QStringLiteral("Ohne.gif"), 8, 48, 9, 47);
  // Empties a calibration value that bild has just written, and the picture is no longer listed.
  INISchreiben(ini(), QStringLiteral("Ohne"), QStringLiteral("LeftTopLon"), QString());
  // The prefix "Pos_" makes this a position symbol, listed as "Arrow", instead of a map.
  QImage(4, 4, QImage::Format_RGB32).save(dir_.filePath(QStringLiteral("Pos_Arrow.bmp")));

  const KartenOrdner gelesen = leseKartenOrdner(ordner());
  ASSERT_EQ(gelesen.karten.anzahl(), 3);
  EXPECT_EQ(gelesen.karten[1].Name, QStringLiteral("#Global#"));
  EXPECT_EQ(gelesen.karten[2].Name, QStringLiteral("Grosse"));
  EXPECT_EQ(gelesen.karten[2].Datei, dir_.filePath(QStringLiteral("Grosse.JPG")));
  EXPECT_EQ(gelesen.karten[2].MapAlias, QStringLiteral("Grosse"));
  EXPECT_EQ(gelesen.karten[3].Name, QStringLiteral("Karte"));
  EXPECT_EQ(gelesen.positionssymbole, QStringList{QStringLiteral("Arrow")});
  // These two files do not exist: the name alone decides, and "Tif" shows that case does not
  // matter.
  EXPECT_FALSE(istKartenbild(QStringLiteral("a.ppn")));
  EXPECT_TRUE(istKartenbild(QStringLiteral("a.Tif")));
}

TEST_F(KartenOrdnerTest, NumbersWrittenUnderAGermanLocaleReadBackUnderC) {
  bild(QStringLiteral("Karte.png"), 8, 48, 9, 47);
  KartenRecord r = leseKartenOrdner(ordner()).karten[2];
  // 8.125 and 47.5 are exact in binary, so the text and the value read back can be compared
  // without rounding.
  r.LeftTopLon = 8.125f;
  r.MiddleBotLat = 47.5f;
  r.ShowMap = false;
  r.MapAlias = QStringLiteral("Schwarzwald");
  MapSave(ordner(), r, QLocale(QLocale::German, QLocale::Germany));
  // The file holds the decimal comma of the German locale.
  EXPECT_EQ(SystemAPI::INILesen(ini(), QStringLiteral("Karte"), QStringLiteral("LeftTopLon")),
            QStringLiteral("8,125"));
  EXPECT_EQ(SystemAPI::INILesen(ini(), QStringLiteral("Karte"), QStringLiteral("ShowMap")),
            QStringLiteral("0"));
  // A null argument only asks for the setting. The text is copied because the next setlocale call
  // may overwrite it.
  const char* vorher = std::setlocale(LC_NUMERIC, nullptr);
  const std::string alt = vorher ? vorher : "C";
  std::setlocale(LC_NUMERIC, "C");
  const KartenRecord zurueck = leseKartenOrdner(ordner()).karten[2];
  // The locale belongs to the whole process, so it is restored before the checks.
  std::setlocale(LC_NUMERIC, alt.c_str());
  EXPECT_FLOAT_EQ(zurueck.LeftTopLon, 8.125f);
  EXPECT_FLOAT_EQ(zurueck.MiddleBotLat, 47.5f);
  EXPECT_FALSE(zurueck.ShowMap);
  EXPECT_EQ(zurueck.MapAlias, QStringLiteral("Schwarzwald"));
}

TEST_F(KartenOrdnerTest, AliasRule) {
  bild(QStringLiteral("A.png"), 8, 48, 9, 47);
  bild(QStringLiteral("B.png"), 8, 48, 9, 47);
  const KartenRecordListe karten = leseKartenOrdner(ordner()).karten;
  // Record 2 already has the alias "A", so record 3 gets a star. An empty alias gives the starred
  // name of record 3, and an unused one stays as it is.
  EXPECT_EQ(neuerAlias(karten, 3, QStringLiteral("A")), QStringLiteral("*A"));
  EXPECT_EQ(neuerAlias(karten, 3, QString()), QStringLiteral("*B"));
  EXPECT_EQ(neuerAlias(karten, 3, QStringLiteral("Neu")), QStringLiteral("Neu"));
}

// Passes each call on to a real Kartenbild and records it, so the view and Maps.ini change as
// usual while a test can count loads and learnt sizes.
class ZaehlenderLader final : public KartenBildLader {
 public:
  explicit ZaehlenderLader(Kartenbild& echt) : echt_(echt) {}
  void ladeKartenbild(KartenAnsicht& a, const QString& datei) override {
    // Only the file name, as the path of the temporary folder differs from run to run.
    geladen.append(QFileInfo(datei).fileName());
    echt_.ladeKartenbild(a, datei);
  }
  void groesseGelernt(KartenAnsicht& a, int index) override {
    ++gelernt;
    echt_.groesseGelernt(a, index);
  }
  QStringList geladen;
  int gelernt = 0;

 private:
  Kartenbild& echt_;
};

TEST_F(KartenOrdnerTest, ChoosesTheSmallestPictureContainingThePointStrictly) {
  bild(QStringLiteral("Gross.png"), 7, 49, 10, 46);
  bild(QStringLiteral("Klein.png"), 8, 48, 9, 47);
  bild(QStringLiteral("Versteckt.png"), 8.4f, 47.6f, 8.6f, 47.4f);
  // Versteckt is the smallest picture around the point, so choosing Klein shows that ShowMap is
  // respected.
  INISchreiben(ini(), QStringLiteral("Versteckt"), QStringLiteral("ShowMap"), QStringLiteral("0"));
  Kartenbild echt(ordner());
  ZaehlenderLader lader(echt);
  KartenWahl wahl(lader);
  KartenAnsicht a = ansichtMitListe();

  EXPECT_TRUE(wahl.SelectMap(a, 8.5f, 47.5f, false, false));
  EXPECT_EQ(a.AktKarte, index(a, QStringLiteral("Klein")));
  EXPECT_EQ(a.BildBreite, 40);
  EXPECT_EQ(lader.geladen, QStringList{QStringLiteral("Klein.png")});
  // The same record again: nothing is loaded.
  wahl.SelectMap(a, 8.6f, 47.6f, false, false);
  EXPECT_EQ(lader.geladen.size(), 1);
  // On the edge of Klein: outside it (strict).
  wahl.SelectMap(a, 8.0f, 47.5f, false, false);
  EXPECT_EQ(a.AktKarte, index(a, QStringLiteral("Gross")));
  // Outside every picture: the world map of 800 x 616.
  wahl.SelectMap(a, 20, 20, false, false);
  EXPECT_EQ(a.AktKarte, 1);
  EXPECT_EQ(a.BildBreite, 800);
  EXPECT_EQ(a.BildHoehe, 616);
  // Map management mode without a new map: nothing changes.
  EXPECT_FALSE(wahl.SelectMap(a, 8.5f, 47.5f, false, true));
  EXPECT_EQ(a.AktKarte, 1);
}

// B is written first, yet A wins: the order of the listing counts, and a later record must be
// strictly smaller to replace an earlier one.
TEST_F(KartenOrdnerTest, EqualDiagonalsTakeTheFirstInTheListing) {
  bild(QStringLiteral("B.png"), 8, 48, 9, 47);
  bild(QStringLiteral("A.png"), 8, 48, 9, 47);
  Kartenbild echt(ordner());
  KartenWahl wahl(echt);
  KartenAnsicht a = ansichtMitListe();
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(a.KartenListe[a.AktKarte].Name, QStringLiteral("A"));
}

TEST_F(KartenOrdnerTest, DetailTestDropsAPictureTooCoarseForTheScale) {
  bild(QStringLiteral("Klein.png"), 8, 48, 9, 47);  // 0.3 pixels per 1/100 degree
  Kartenbild echt(ordner());
  KartenWahl wahl(echt);
  KartenAnsicht a = ansichtMitListe();
  a.ZoomWert = 40;  // 400 * 0.3 / 40 = 3: still detailed enough
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(a.AktKarte, 2);
  // 400 * 0.3 / 41 is about 2.93, just below the limit of 3.
  a.ZoomWert = 41;
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(a.AktKarte, 1);
}

// The boxes of Klein, Mittel and Gross measure 1, 2 and 3 degrees, which makes them rows 1, 2 and
// 3 of the candidates.
TEST_F(KartenOrdnerTest, ZoomOutStepsToLargerCandidatesAndRedrawingStepsBack) {
  bild(QStringLiteral("Gross.png"), 7, 49, 10, 46);
  bild(QStringLiteral("Mittel.png"), 7.5f, 48.5f, 9.5f, 46.5f);
  bild(QStringLiteral("Klein.png"), 8, 48, 9, 47);
  Kartenbild echt(ordner());
  KartenWahl wahl(echt);
  KartenAnsicht a = ansichtMitListe();
  FolgeSchalter schalter;
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(a.KartenListe[a.AktKarte].Name, QStringLiteral("Klein"));

  // "Zoom -" asks for a new map: each press takes the next larger candidate.
  for (const char* erwartet : {"Mittel", "Gross", "Gross"}) {
    // Set afresh for each press, so that ZoomOut asks for a new map every time.
    a.ZoomStufe = 2;
    a.ZoomWert = 0.25;
    a.SichtHoehe = a.SichtBreite = 100;  // the whole picture is in view
    ASSERT_EQ(ZoomOut(a, schalter), ZoomFolge::NeueKarte);
    wahl.SelectMap(a, 8.5f, 47.5f, true, false);
    EXPECT_EQ(a.KartenListe[a.AktKarte].Name, QLatin1String(erwartet));
  }
  EXPECT_EQ(wahl.Kandidatenposition(), 3);

  // Redrawing zoomed in on a small view steps back one candidate per redraw, down to automatic.
  a.ZoomWert = 1;
  // Longitude 8.45 to 8.55 and latitude 47.55 to 47.45: a tenth of Klein's sides, so each
  // candidate exceeds 1.2 times the view diagonal.
  a.SichtBox.linksOben = {845000, 4755000};
  a.SichtBox.rechtsUnten = {855000, 4745000};
  // The position falls from 3 to 2, 1 and 0. Klein comes twice because row 1 and the automatic
  // choice are the same picture.
  for (const char* erwartet : {"Mittel", "Klein", "Klein"}) {
    wahl.SelectMap(a, 8.5f, 47.5f, false, false);
    EXPECT_EQ(a.KartenListe[a.AktKarte].Name, QLatin1String(erwartet));
  }
  EXPECT_EQ(wahl.Kandidatenposition(), 0);
}

// The picture is written without its size, which the first load must find, store in the record and
// save in Maps.ini.
TEST_F(KartenOrdnerTest, FirstLoadWritesThePictureSize) {
  bild(QStringLiteral("Neu.png"), 8, 48, 9, 47, 24, 18, false);
  Kartenbild echt(ordner());
  ZaehlenderLader lader(echt);
  KartenWahl wahl(lader);
  KartenAnsicht a = ansichtMitListe();
  EXPECT_EQ(a.KartenListe[2].PicWidth, 0);
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(lader.gelernt, 1);
  EXPECT_EQ(SystemAPI::INILesen(ini(), QStringLiteral("Neu"), QStringLiteral("PicWidth")).toInt(), 24);
  EXPECT_EQ(SystemAPI::INILesen(ini(), QStringLiteral("Neu"), QStringLiteral("PicHeight")).toInt(), 18);
  EXPECT_EQ(a.KartenListe[2].PicHeight, 18);
  // The window height divided by the shorter side of the picture, 18 of 24 x 18.
  EXPECT_EQ(a.BildFaktor, 300.0f / 18);
  // A second choice of the same picture learns nothing new.
  wahl.SelectMap(a, 20, 20, false, false);
  // The visit to the world map forces a real second load; PicHeight is no longer 0, so nothing is
  // learnt.
  wahl.SelectMap(a, 8.5f, 47.5f, false, false);
  EXPECT_EQ(lader.gelernt, 1);
}

}  // namespace
}  // namespace korvian
