/*
 * Tests the picture-map page against a temporary folder holding real pictures, symbols and a
 * Maps.ini. The fixture's helpers write the files, MapsLesen reads them, and the tests then work
 * the controls and check three places: the widgets, the records in ansicht and the ini file. Calls
 * to the map window and notices go to recorders, so redraws can be counted. Record 1 has no row,
 * so the pictures a and b are records 2 and 3.
 */
#include "main/mapwindow/picture_maps/kartenbild_seite.h"

#include "common/files/ini_file.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/shell/settings/settings_arrays.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Stands in for the map window: counts the rebuilds and keeps, in order, the indexes of the maps
// to be shown whole.
class AufgezeichneteSeitenFenster final : public KartenbildSeitenFenster {
 public:
  void karteNeuAufbauen() override { ++aufgebaut; }
  void zeigeKarteGanz(int index) override { ganz << index; }
  int aufgebaut = 0;
  QList<int> ganz;
};

// The picture-map page over a Maps folder of tiny pictures.
class KartenbildSeiteTest : public ::testing::Test, protected testing::WidgetApplicationFirst {
 protected:
  // 200 entries make sure that index 155 exists; with a shorter list the page would not store a
  // symbol name. The page is already built at this point but holds a reference, so it sees the
  // filled list.
  KartenbildSeiteTest() { settings.EinstWerte[1] = QStringList(200, QString()); }
  QString ini() const { return dir.filePath(QStringLiteral("Maps.ini")); }
  // Adds an 8x6 picture and its section in Maps.ini, named like the file without its extension.
  void bild(const QString& name, const QString& alias, bool zeigen) {
    QImage(8, 6, QImage::Format_RGB32).save(dir.filePath(name + QStringLiteral(".png")));
    INISchreiben(ini(), name, QStringLiteral("LeftTopLon"), QStringLiteral("9"));
    INISchreiben(ini(), name, QStringLiteral("MapAlias"), alias);
    INISchreiben(ini(), name, QStringLiteral("ShowMap"), zeigen ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // Draws a background-coloured square with one blue pixel at (1, 1), so a test can check both the
  // pixel that must vanish and the one that must stay. A failed ASSERT leaves only this helper,
  // not the calling test.
  void symbol(const QString& name) {
    QImage s(4, 4, QImage::Format_RGB32);
    s.fill(QColor(252, 202, 156));
    s.setPixel(1, 1, qRgb(0, 0, 255));
    ASSERT_TRUE(s.save(dir.filePath(QStringLiteral("Pos_") + name + QStringLiteral(".bmp")), "BMP"));
  }
  QString wert(const QString& section, const char* key) const {
    return SystemAPI::INILesen(ini(), section, QLatin1String(key));
  }
  // The row of the exact text, or -1: with no match value(0) is a null pointer, for which row()
  // gives -1.
  int zeile(const QString& text) const {
    return seite.MapListBox->row(seite.MapListBox->findItems(text, Qt::MatchExactly).value(0));
  }

  QTemporaryDir dir;
  KartenAnsicht ansicht;
  SettingsArrays settings;
  testing::AufgezeichneteHinweise hinweise;
  AufgezeichneteSeitenFenster fenster;
  // Declared last because it is given the members above: they are built before it and destroyed
  // after it.
  KartenbildSeite seite{ansicht, dir.path(), settings, hinweise, fenster};
};

TEST_F(KartenbildSeiteTest, TheListShowsTheAliasesSortedAndTheAutomaticChoiceTicks) {
  // Written in reverse order of alias, with the file names sorted the other way, so that only
  // sorting by alias puts "Vaduz" first.
  bild(QStringLiteral("b"), QStringLiteral("Zug"), true);
  bild(QStringLiteral("a"), QStringLiteral("Vaduz"), false);
  symbol(QStringLiteral("Arrow"));
  symbol(QStringLiteral("Car"));
  seite.MapsLesen(false);
  ASSERT_EQ(seite.MapListBox->count(), 2);
  EXPECT_EQ(seite.MapListBox->item(0)->text(), QStringLiteral("Vaduz"));
  EXPECT_EQ(seite.MapListBox->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(seite.MapListBox->item(1)->checkState(), Qt::Checked);
  // The first symbol becomes the setting; its background colour turns transparent.
  EXPECT_EQ(settings.EinstWerte[1][155], QStringLiteral("Pos_Arrow.bmp"));
  EXPECT_EQ(seite.ComboPfeil->count(), 2);
  EXPECT_EQ(seite.ComboPfeil->currentText(), QStringLiteral("Arrow"));
  EXPECT_EQ(qAlpha(seite.Positionssymbol().pixel(0, 0)), 0);
  EXPECT_EQ(seite.Positionssymbol().pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_TRUE(hinweise.texte.isEmpty());

  // Ticking a row takes the map into the automatic choice and writes it.
  seite.MapListBox->item(0)->setCheckState(Qt::Checked);
  // setCheckState fires itemChanged, so the page's own handler has saved the tick; row 0 is
  // "Vaduz", which is picture a and record 2.
  EXPECT_EQ(wert(QStringLiteral("a"), "ShowMap"), QStringLiteral("1"));
  EXPECT_TRUE(ansicht.KartenListe[2].ShowMap);

  // Another symbol: the setting follows and the map is drawn again; a missing file is reported.
  seite.ComboPfeil->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the handler is called by hand and the rebuild
  // counter ends at exactly 1.
  seite.ComboPfeil_Click();
  EXPECT_EQ(settings.EinstWerte[1][155], QStringLiteral("Pos_Car.bmp"));
  EXPECT_EQ(fenster.aufgebaut, 1);
  QFile::remove(dir.filePath(QStringLiteral("Pos_Car.bmp")));
  seite.ComboPfeil_Click();
  // The first choice loaded well, so the list holds just the one notice from the second call.
  EXPECT_EQ(hinweise.texte, QStringList{QStringLiteral("Error by loading position bitmap.")});
  EXPECT_EQ(hinweise.kategorien, QList<int>{3});
}

TEST_F(KartenbildSeiteTest, TheLayerBoxesShowAndWriteTheChosenMap) {
  bild(QStringLiteral("a"), QStringLiteral("Vaduz"), true);
  INISchreiben(ini(), QStringLiteral("a"), QStringLiteral("ShowStreet"), QStringLiteral("0"));
  seite.MapsLesen(true);
  // Before a row is chosen the boxes save nothing.
  seite.CheckShow[1]->click();
  EXPECT_TRUE(wert(QStringLiteral("a"), "ShowCities").isEmpty());

  seite.MapListBox->setCurrentRow(0);
  // The ini file has no ShowCities key, and such a flag counts as on; only ShowStreet was written
  // as 0.
  EXPECT_TRUE(seite.CheckShow[1]->isChecked());
  EXPECT_FALSE(seite.CheckShow[2]->isChecked());
  EXPECT_EQ(fenster.aufgebaut, 0);  // showing the values saves and redraws nothing
  // Box 2 goes from off to on and box 4 from on to off, so both directions are saved; two clicks
  // make two rebuilds.
  seite.CheckShow[2]->click();
  seite.CheckShow[4]->click();
  EXPECT_TRUE(ansicht.KartenListe[2].ShowStreet);
  EXPECT_FALSE(ansicht.KartenListe[2].ShowOther);
  EXPECT_EQ(wert(QStringLiteral("a"), "ShowStreet"), QStringLiteral("1"));
  EXPECT_EQ(wert(QStringLiteral("a"), "ShowOther"), QStringLiteral("0"));
  EXPECT_EQ(fenster.aufgebaut, 2);

  seite.MapListBox_MouseUp();
  EXPECT_EQ(fenster.ganz, QList<int>{2});
}

TEST_F(KartenbildSeiteTest, RenamingAnAliasStarsOneInUseAndEmptyRestoresTheName) {
  bild(QStringLiteral("a"), QStringLiteral("Vaduz"), true);
  bild(QStringLiteral("b"), QStringLiteral("Zug"), true);
  seite.MapsLesen(true);
  // Selecting the row sets gewaehlt_ to 3, the record that the renaming below writes to.
  seite.MapListBox->setCurrentRow(zeile(QStringLiteral("Zug")));
  seite.LabelMapAlias->setText(QStringLiteral("Vaduz"));
  // setText does not emit editingFinished, so leaving the field is played by a direct call.
  seite.LabelMapAlias_LostFocus();
  EXPECT_EQ(ansicht.KartenListe[3].MapAlias, QStringLiteral("*Vaduz"));
  EXPECT_EQ(wert(QStringLiteral("b"), "MapAlias"), QStringLiteral("*Vaduz"));
  // The count stays 2 because the old row is replaced, not joined by a second one.
  EXPECT_EQ(seite.MapListBox->count(), 2);
  EXPECT_GE(zeile(QStringLiteral("*Vaduz")), 0);

  seite.LabelMapAlias->clear();
  seite.LabelMapAlias_LostFocus();
  // An empty alias falls back to the picture's name, here "b".
  EXPECT_EQ(ansicht.KartenListe[3].MapAlias, QStringLiteral("b"));
  EXPECT_EQ(zeile(QStringLiteral("*Vaduz")), -1);
  EXPECT_EQ(seite.MapListBox->item(zeile(QStringLiteral("b")))->checkState(), Qt::Checked);
}

TEST_F(KartenbildSeiteTest, ALoadedPictureShowsItsSizeAndItsRow) {
  bild(QStringLiteral("a"), QStringLiteral("Vaduz"), true);
  bild(QStringLiteral("b"), QStringLiteral("Zug"), true);
  seite.MapsLesen(true);
  // Width and height are shown as passed in; only the alias comes from record 3.
  seite.zeigeBild(3, 8, 6);
  EXPECT_EQ(seite.LabelMapInfo->text(), QStringLiteral("Size: 8x6"));
  EXPECT_EQ(seite.LabelMapAlias->text(), QStringLiteral("Zug"));
  EXPECT_EQ(seite.MapListBox->currentItem()->text(), QStringLiteral("Zug"));
}

}  // namespace
}  // namespace korvian
