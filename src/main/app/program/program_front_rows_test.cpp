// The running program driven as a user, for what stands in front of the user: the map window
// during guidance, the help when no browser can show it, and Qt's own dialogs in the chosen
// language. One row per effect, each in a program of its own.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "main/app/testing/modal_box_guard.h"
#include "main/designs/design_menu.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/zielfenster.h"
#include "main/shell/main_menus.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramFrontRowsTest : public testing::ProgramFixture,
                             public ::testing::WithParamInterface<testing::ProgramRow<ProgramFrontRowsTest>> {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    // The window in front before an announcement returns as soon as a second has passed.
    storeSetting(SettingsArray::Werte, kReturnSecondsSetting, QStringLiteral("0"));
  }

  static constexpr int kReturnSecondsSetting = 219;
};

// ---- The rows ----

constexpr double kVaduzLon = 9.5215, kVaduzLat = 47.1395;

// Guidance with the map window shown while the user looks at the instruments: the announcement
// brings the map window in front, and the instrument window does not come back over it.
void guidanceKeepsTheMapInFrontOfTheInstruments(ProgramFrontRowsTest& t) {
  t.press(Qt::Key_K);
  Kartenfenster& karte = t.program().parts().kartenfenster();
  ASSERT_TRUE(waitUntil([&] { return karte.geladen() && karte.fenster()->isVisible(); }));
  Zielfenster& map = *karte.fenster();
  // The user clicks into the instrument window.
  t.window().activateWindow();
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &t.window(); }));

  // A turn 200 m ahead at 40 km/h: the next drawing of the map announces it.
  GpsFix& fix = t.program().parts().fix();
  fix.Geschwindigkeit = 40;
  NaviStatusRec& navi = t.values().NaviStatus;
  navi.Anweisung = QStringLiteral("64|51|Feldweg");
  navi.AnweisungEntf = 0.2f;
  navi.KmAnweisung = fix.Tageskm;
  navi.AnweisungTypID = 301050000;
  navi.Winkel = 100000090;
  navi.Ansagestufe = 0;
  // The map is drawn again and again, here as the other windows show a place on it.
  const auto draw = [&] { map.ShowFromExtern(kVaduzLon, kVaduzLat, QString(), false); };
  ASSERT_TRUE(waitUntil([&] {
    draw();
    return QApplication::activeWindow() == &map;
  })) << "the announcement did not bring the map window in front";
  EXPECT_EQ(navi.Ansagestufe, 2);

  // Past the return time (more than 0 s), the drawing goes on: the map window stays in front.
  QElapsedTimer since;
  since.start();
  constexpr qint64 kPastTheReturnMs = 2500;
  waitUntil([&] {
    draw();
    return QApplication::activeWindow() != &map || since.elapsed() > kPastTheReturnMs;
  });
  EXPECT_EQ(QApplication::activeWindow(), &map)
      << "in front: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
  EXPECT_TRUE(map.isVisible());
}

// F1 where no browser can be found (no launcher on the search path): a box says so.
void helpWithoutABrowserSaysSo(ProgramFrontRowsTest& t) {
  const QTemporaryDir noPrograms;
  ASSERT_TRUE(noPrograms.isValid());
  const QByteArray path = qgetenv("PATH");
  const QByteArray browser = qgetenv("BROWSER");
  qputenv("PATH", QFile::encodeName(noPrograms.path()));
  qunsetenv("BROWSER");
  const testing::ModalBoxGuard boxes;
  t.press(Qt::Key_F1);
  waitUntil([&] { return !boxes.closed().isEmpty(); });
  qputenv("PATH", path);
  if (!browser.isEmpty()) qputenv("BROWSER", browser);
  const QString help = t.programFolder() + QStringLiteral("/Data/Help/Index.html");
  EXPECT_EQ(boxes.closed(), QStringList{QStringLiteral("Hilfe: Die Hilfe (") + help +
                                        QStringLiteral(") lässt sich nicht öffnen: Es wurde kein Web-Browser "
                                                       "gefunden, der sie zeigen kann. Bitte installieren Sie "
                                                       "einen Web-Browser.")});
}

// The caption and the cancel button of the file dialog that "Design laden" opens.
QStringList fileDialogTexts(ProgramFrontRowsTest& t) {
  QStringList seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    const QPushButton* cancel = buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    seen = {dialog->windowTitle(), cancel != nullptr ? cancel->text() : QString()};
    dialog->reject();
  });
  watcher.start(50);
  t.choose(MenuArray::MOber, DesignMenu::kLoadDesign);
  return seen;
}

// Qt's own dialogs speak the interface's language: German first, English once it is chosen.
void qtDialogsSpeakTheChosenLanguage(ProgramFrontRowsTest& t) {
  EXPECT_EQ(fileDialogTexts(t), (QStringList{QStringLiteral("Öffnen"), QStringLiteral("Abbrechen")}));
  const MainMenus& menus = t.window().menus();
  for (const int index : menus.languageItems().indexes()) {
    if (menus.languageItems().at(index)->text() == u"English") menus.languageItems().at(index)->trigger();
  }
  ASSERT_TRUE(waitUntil([&] { return t.values().texts.SprachName == u"english"; }));
  EXPECT_EQ(fileDialogTexts(t), (QStringList{QStringLiteral("Open"), QStringLiteral("Cancel")}));
}

const testing::ProgramRow<ProgramFrontRowsTest> kFrontRows[] = {
    {"GuidanceKeepsTheMapInFrontOfTheInstruments", guidanceKeepsTheMapInFrontOfTheInstruments},
    {"HelpWithoutABrowserSaysSo", helpWithoutABrowserSaysSo},
    {"QtDialogsSpeakTheChosenLanguage", qtDialogsSpeakTheChosenLanguage},
};

TEST_P(ProgramFrontRowsTest, Row) { GetParam().drive(*this); }

INSTANTIATE_TEST_SUITE_P(Program, ProgramFrontRowsTest, ::testing::ValuesIn(kFrontRows), testing::RowName());

}  // namespace
}  // namespace korvian
