/*
 * Checks the event handler against a fake window that records each changing call as a short text.
 * The table test compares the recorded list for every code, so a missing, extra or reordered call
 * fails it. The second test makes one query throw and looks for the line in the log file.
 */
#include "main/mapwindow/vector_drawing/garmin_ereignis.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Queries answer from plain fields that a test sets beforehand, while actions append to `rufe` in
// the order they arrive. An argument is written into the text, so a wrong source number or
// interval shows up as well.
struct Fenster final : GarminEreignisFenster {
  QStringList rufe;
  bool bevorzugt = true, maus = false, scrollen = false, suche = false, levelsFehler = false;
  int levelsGelesen = 0;
  bool garminBevorzugt() const override { return bevorzugt; }
  void setzeKartenQuelle(quint8 q) override { rufe << QStringLiteral("Quelle %1").arg(q); }
  void basiskarteVerwerfen() override { rufe << QStringLiteral("Verwerfen"); }
  bool mausAktiv() const override { return maus; }
  bool kartenScrollen() const override { return scrollen; }
  void starteShowMap() override { rufe << QStringLiteral("ShowMap"); }
  void zeichneKarte() override { rufe << QStringLiteral("Zeichne"); }
  bool sucheWartet() const override { return suche; }
  void starteSuche() override { rufe << QStringLiteral("Suche"); }
  std::array<bool, 16> imgLevels() override {
    // Counted before the throw, so a failed query counts too.
    ++levelsGelesen;
    if (levelsFehler) throw VbError(462, QStringLiteral("gone"));
    std::array<bool, 16> l{};
    // Levels 0 to 4 are present; with system mode 0 the table's first entry is then expected to be
    // 4, seen below as "Stufen 4".
    l[0] = l[1] = l[2] = l[3] = l[4] = true;
    return l;
  }
  int systemMode() const override { return 0; }
  void setzeGarminStufen(const GarminStufenTabelle& s) override { rufe << QStringLiteral("Stufen %1").arg(s[0]); }
  void hinweis(const QString& t) override { rufe << QStringLiteral("Hinweis ") + t; }
  void setzeGarminStatus(const QString& t) override { rufe << QStringLiteral("Status ") + t; }
  void serverFreigeben() override { rufe << QStringLiteral("Frei"); }
  void showMapNeuStarten(int ms) override { rufe << QStringLiteral("Neustart %1").arg(ms); }
  void statesNeuLaden() override { rufe << QStringLiteral("States"); }
};

TEST(GarminEreignis, EventTable) {
  struct Fall {
    int code;
    bool bevorzugt, maus, scrollen, suche;
    QStringList rufe;
  };
  const QString t = QStringLiteral("txt");
  // The fields after the code are bevorzugt, maus, scrollen and suche. Codes 3, 10 and 11 stand
  // for the ignored ones and expect an empty list.
  for (const Fall& f :
       {Fall{1, true, false, false, true, {"Quelle 0", "Verwerfen", "Zeichne", "Suche"}},
        Fall{1, false, false, true, false, {"Verwerfen", "ShowMap"}},
        Fall{1, true, true, true, false, {"Quelle 0", "Verwerfen"}},  // dragging: no redraw
        Fall{2, true, false, false, false, {"Stufen 4"}},
        Fall{4, true, false, false, false, {"Quelle 2"}},
        Fall{5, true, false, false, false, {"Hinweis txt"}},
        Fall{6, true, false, false, false, {"Status txt", "ShowMap"}},
        Fall{7, true, false, false, false, {"Frei"}},
        Fall{8, true, false, false, false, {"Neustart 3000"}},
        Fall{9, true, false, false, false, {"Status txt", "States"}},
        Fall{3, true, false, false, false, {}},
        Fall{10, true, false, false, false, {}},
        Fall{11, true, false, false, false, {}}}) {
    Fenster fenster;
    fenster.bevorzugt = f.bevorzugt;
    fenster.maus = f.maus;
    fenster.scrollen = f.scrollen;
    fenster.suche = f.suche;
    DebugLog log;
    garminEreignis(fenster, f.code, t, log);
    EXPECT_EQ(fenster.rufe, f.rufe) << f.code;
    // The levels are asked of the server, so only event 2 may cause that query.
    EXPECT_EQ(fenster.levelsGelesen, f.code == 2 ? 1 : 0) << f.code;
  }
}

TEST(GarminEreignis, FailingStepEndsTheHandlerWithItsLine) {
  QTemporaryDir ordner;
  DebugLog log(ordner.path());
  Fenster fenster;
  fenster.levelsFehler = true;
  garminEreignis(fenster, 2, QString(), log);
  // The levels are an argument of setzeGarminStufen(), so the throw comes before that call is
  // recorded.
  EXPECT_TRUE(fenster.rufe.isEmpty());
  QFile f(QDir(ordner.path()).filePath(QStringLiteral("DebugLog.Txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("Err: 462 / Garmin Event 2"));
}

}  // namespace
}  // namespace korvian
