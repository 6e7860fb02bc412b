/*
 * Drives the import dialog without showing it: the tests set combo boxes, the scroll bar and
 * buttons, then read the preview, the mapping and the result. One test uses a shared list and
 * opens a second dialog to see the stored mapping return; the other writes small files to check
 * how the separator and the start line are chosen.
 */
#include "main/poi/window/import_add_dialog.h"

#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/poi/testing/poi_test_setup.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace korvian {
namespace {

class ImportAddDialogTest : public ::testing::Test {
 protected:
  ImportAddDialogTest() { testing::widgetApplication(); }
  testing::PoiTestInstallation inst;
  const QString liste = testing::sharedDataPath(QStringLiteral("gpx/umsonstdraussen.csv"));
};

TEST_F(ImportAddDialogTest, EnglishCaptionsPreselectNameTownAndDescription) {
  ImportAddDialog dialog(liste, inst.templates.texts());
  EXPECT_EQ(dialog.windowTitle(), liste);
  EXPECT_EQ(dialog.ImpText().text(), QStringLiteral("umsonstdraussen"));
  // Column indexes in role order: no first name, 3 for the second name box, 8 for the town, and 4
  // twice because both description boxes look for the same caption.
  const std::array<int, AdressZuordnung::kRollen> erwartet = {-1, 3, -1, -1, 8, -1, 4, 4};
  EXPECT_EQ(dialog.zuordnung().spalte, erwartet);
  // A name column was found: the preview starts at the second line.
  EXPECT_EQ(dialog.HScroll1().value(), 2);
  EXPECT_EQ(dialog.vorschau(0).text(), QStringLiteral("Uferlos Festival"));
  EXPECT_EQ(dialog.vorschau(3).text(), QStringLiteral("Freising"));
  EXPECT_FALSE(dialog.ButOk().isEnabled());

  // The street was the missing part; the index change runs ShowAdd, which enables OK.
  dialog.combo(AdressZuordnung::Strasse).setCurrentIndex(7);
  EXPECT_TRUE(dialog.ButOk().isEnabled());
  EXPECT_EQ(dialog.vorschau(1).text(), QStringLiteral("Luitpoldstrasse"));
  dialog.HScroll1().setValue(3);
  EXPECT_EQ(dialog.vorschau(3).text(), QStringLiteral("Darmstadt"));
  dialog.ButOk().click();
  EXPECT_EQ(dialog.ergebnis(), QStringLiteral("umsonstdraussen"));

  // The mapping comes back with the name.
  ImportAddDialog wieder(liste, inst.templates.texts());
  // The header match finds no street, so 7 can only come from the mapping saved by the first
  // dialog.
  EXPECT_EQ(wieder.zuordnung().spalte[AdressZuordnung::Strasse], 7);
  EXPECT_TRUE(wieder.ButOk().isEnabled());
  wieder.ImpText().setText(QStringLiteral("other"));
  EXPECT_EQ(wieder.zuordnung().spalte[AdressZuordnung::Strasse], 7);  // nothing stored: unchanged
  wieder.ButExit().click();
  EXPECT_EQ(wieder.ergebnis(), QStringLiteral("Exit"));
}

TEST_F(ImportAddDialogTest, SemicolonListsAndWrongFormats) {
  const QString semikolon = inst.file(QStringLiteral("adressen.csv"));
  testing::writeFile(semikolon, "Firma;Strasse;PLZ;City;Land\r\nA;Weg 1;12345;Ort;DE\r\n");
  ImportAddDialog dialog(semikolon, inst.templates.texts());
  EXPECT_EQ(dialog.zuordnung().trenner, QChar(u';'));
  EXPECT_EQ(dialog.zuordnung().spalte[AdressZuordnung::Ort], 3);
  // No name column: the first line is an address.
  EXPECT_EQ(dialog.HScroll1().value(), 1);

  const QString falsch = inst.file(QStringLiteral("falsch.csv"));
  // A first line with both a comma and a semicolon yields no separator.
  testing::writeFile(falsch, "a,b;c\r\n");
  ImportAddDialog kaputt(falsch, inst.templates.texts());
  EXPECT_EQ(kaputt.ImpText().text(), QStringLiteral("Wrong file format or separator"));
  EXPECT_FALSE(kaputt.ButOk().isEnabled());
}

}  // namespace
}  // namespace korvian
