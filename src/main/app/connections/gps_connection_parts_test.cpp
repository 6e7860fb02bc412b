#include "main/app/connections/gps_connection_parts.h"

#include "main/app/traffic_poi/traffic_parts.h"

#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "main/app/testing/program_window_test.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/loop/tmc_station_search.h"
#include "main/gps/testing/pty_reads.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/traffic/reception/gps_station_table.h"
#include "main/traffic/reception/rds_zeichen.h"
#include "main/traffic/testing/tmc_capture_replay.h"
#include "main/traffic/database/traffic_settings.h"
#include "platform/serial/forwarding_setup.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_clock_setter.h"
#include "platform/testing/fake_sound_player.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include <unistd.h>

namespace korvian {
namespace {

// The menus of the real main window reach the GPS connection.
class GpsConnectionPartsTest : public testing::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    parts.connectMenus();
  }

  GpsConnectionParts parts{window, nullptr, clockShift};
};

TEST_F(GpsConnectionPartsTest, MenusAndTheDistanceLabelReachTheConnection) {
  window.menus().click(MenuArray::MLog, 14);
  EXPECT_TRUE(window.menus().ticked(MenuArray::MLog, 14));

  window.values().settings.EinstWerte[1][45] = ordner.filePath(QStringLiteral("fahrt.log"));
  window.menus().click(MenuArray::MLog, 2);
  EXPECT_TRUE(parts.logRecording());
  EXPECT_TRUE(window.windowTitle().endsWith(u"fahrt.log"));
  parts.MLOG_Click(2);
  EXPECT_FALSE(parts.logRecording());

  WindowControl* kilometer = window.control(QStringLiteral("Kilometer"));
  ASSERT_NE(kilometer, nullptr);
  emit kilometer->doubleClicked();
  EXPECT_EQ(kilometer->text(), u"0.000 / 0.0 km");
}

// Without a port the connection ends at once and the program values say so.
TEST_F(GpsConnectionPartsTest, ConnectingWithoutAPortLeavesTheProgramDisconnected) {
  ProgramValues& values = window.values();
  values.settings.EinstCheck[200] = false;
  values.settings.EinstWerte[1][210] = QStringLiteral("0");
  window.menus().click(MenuArray::MGPS, 2);
  EXPECT_FALSE(values.GPSAktiv);
  EXPECT_EQ(window.menus().item(MenuArray::MGPS, 2)->text(), u"&Verbinden");
  EXPECT_FALSE(window.timer(MainTimer::AblaufTimer).isActive());
}

TEST_F(GpsConnectionPartsTest, FileDialogsGoThroughThePrompts) {
  prompts.fileAnswer = ordner.filePath(QStringLiteral("neu.log"));
  window.menus().click(MenuArray::MLog, 7);
  EXPECT_EQ(window.values().settings.EinstWerte[1][45], ordner.filePath(QStringLiteral("neu.log")));
  ASSERT_FALSE(prompts.boxes.isEmpty());
  EXPECT_TRUE(prompts.boxes.last().startsWith(u"save|"));
  EXPECT_TRUE(window.menus().item(MenuArray::MLog, 2)->isEnabled());
}


// ---- The loop joined into the window ----

using testing::kGpsCom;
using testing::kNaviCom;
using testing::kVirtCom;

constexpr qsizetype kStueck = 256;
constexpr int kStueckAbstandMs = 60;
constexpr int kScheibePx = 6;  // within the radius of a satellite's disc

// Every "$" line of the capture that passes its checksum, each ended CR LF.
QByteArray pruefbareZeilen(const QByteArray& daten) {
  QByteArray zeilen;
  for (QByteArray zeile : daten.split('\n')) {
    while (zeile.endsWith('\r')) zeile.chop(1);
    if (zeile.startsWith('$') && SystemAPI::nmeaChecksumMatches(zeile)) zeilen += zeile + "\r\n";
  }
  return zeilen;
}

// The loop joined into the real main window: a PTY receiver on COM 18 (COM1..16 lead to missing
// devices), the virtual pair 20/21 from its stored set-up, the log in the temporary folder.
class GpsLoopJoinTest : public GpsConnectionPartsTest {
 protected:
  void SetUp() override {
    GpsConnectionPartsTest::SetUp();
    ProgramValues& values = window.values();
    for (const auto& [zeile, text] : {std::pair{40, "Sat: #1/#2/#3"}, {43, "HDOP "}, {46, " good"}, {50, "Alt "}}) {
      values.texts.SprachTexte[zeile][kTextColumn] = QString::fromLatin1(text);
    }
    for (int n = 1; n < ComPortTabelle::kErsterVirtuellerPort; ++n) {
      Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                                QStringLiteral("COM%1").arg(n), ordner.filePath(QStringLiteral("fehlt")));
    }
    WeiterleitungsEinrichtung paar;
    paar.paarEigener = kVirtCom;
    paar.paarNavi = kNaviCom;
    paar.schreiben();
    SettingsArrays& s = values.settings;
    s.EinstCheck[200] = false;  // no port search
    s.EinstWerte[1][210] = QString::number(kGpsCom);
    s.EinstWerte[1][211] = QStringLiteral("4800,n,8,1");
    s.EinstWerte[1][45] = ordner.filePath(QStringLiteral("fahrt.log"));
    for (const int check : {30, 40, 42, 43, 48, 70}) s.EinstCheck[check] = true;
  }

  // Satellites in view (their places in the table) whose disc in the sky view does not show its
  // signal's colour; a disc that a later one covers (two satellites at almost the same place) is
  // not looked for.
  QList<int> satellitenOhneScheibe() {
    const WindowControl& box = *window.control(QStringLiteral("Anzeige_Sats"));
    const QImage himmel = box.pixmap().toImage();
    const double halbeBreite = box.Width() / 2.0;
    const double halbeHoehe = box.Height() / 2.0;
    const double k = (0.9 * std::min(halbeBreite, halbeHoehe) - halbeBreite / 50) / 90;
    const std::vector<Satellit>& sats = parts.auswertung().satelliten.eintraege();
    std::map<int, QPoint> orte;
    for (int nummer = 0; nummer < static_cast<int>(sats.size()); ++nummer) {
      const Satellit& sat = sats[static_cast<std::size_t>(nummer)];
      if (!sat.sichtbar) continue;
      const double a = qDegreesToRadians(sat.azimut);
      orte[nummer] = QPoint(static_cast<int>(std::lround((halbeBreite + std::sin(a) * (sat.hoehe - 90) * k) / 15)),
                            static_cast<int>(std::lround((halbeHoehe - std::cos(a) * (sat.hoehe - 90) * k) / 15)));
    }
    QList<int> ohne;
    for (const auto& [nummer, ort] : orte) {
      const QPoint& hier = ort;  // a structured binding cannot be captured
      const bool verdeckt = std::any_of(orte.upper_bound(nummer), orte.end(), [&hier](const auto& spaeter) {
        return (spaeter.second - hier).manhattanLength() < 2 * kScheibePx;
      });
      if (verdeckt) continue;
      const qint32 f = satellitenFarbe(sats[static_cast<std::size_t>(nummer)].signal);
      const QColor farbe(f & 0xFF, (f >> 8) & 0xFF, (f >> 16) & 0xFF);
      bool gefunden = false;
      // Anywhere on the disc beside its number.
      for (int dy = -kScheibePx; dy <= kScheibePx && !gefunden; ++dy) {
        for (int dx = -kScheibePx; dx <= kScheibePx && !gefunden; ++dx) {
          gefunden = himmel.valid(ort.x() + dx, ort.y() + dy) && himmel.pixelColor(ort.x() + dx, ort.y() + dy) == farbe;
        }
      }
      if (!gefunden) ohne << nummer;
    }
    return ohne;
  }

  // Connects, records and feeds the capture through the receiver's PTY while the window's
  // timers run; returns what the navigation side of the pair read.
  QByteArray durchlaufen(const QByteArray& daten, const std::function<void()>& jeStueck = {}) {
    QString fehler;
    const std::unique_ptr<PtyEndpunkt> empfaenger =
        PtyEndpunkt::anlegen(window.values().portTable->virtuellerPortPfad(kGpsCom), &fehler);
    EXPECT_TRUE(empfaenger) << fehler.toStdString();
    if (!empfaenger) return {};
    window.menus().click(MenuArray::MGPS, 2);
    EXPECT_TRUE(window.values().GPSAktiv);
    EXPECT_TRUE(window.timer(MainTimer::AblaufTimer).isActive());
    window.menus().click(MenuArray::MLog, 2);
    EXPECT_TRUE(parts.logRecording());

    ComPortRec navi;
    navi.PortNr = kNaviCom;
    const W32Comms& comms = *window.values().comms;
    comms.ComOeffnen(navi);
    EXPECT_TRUE(navi.Offen);
    QByteArray gelesen;
    for (qsizetype ab = 0; ab < daten.size(); ab += kStueck) {
      const QByteArrayView stueck = QByteArrayView(daten).sliced(ab, std::min(kStueck, daten.size() - ab));
      EXPECT_EQ(::write(empfaenger->master(), stueck.data(), static_cast<size_t>(stueck.size())), stueck.size());
      if (jeStueck) jeStueck();
      gelesen += testing::portLesenBis(comms, navi, 1 << 30, kStueckAbstandMs);
    }
    // The loop takes what is left over a few of its ticks, and its evaluation logs every sentence.
    gelesen += testing::portLesenBis(comms, navi, daten.size() - gelesen.size(), testing::eventWaitMs());
    const qsizetype logGanz = pruefbareZeilen(daten).size();
    EXPECT_TRUE(testing::waitUntil([&] { return log().size() >= logGanz; })) << "the log misses sentences";
    comms.ComSchliessen(navi);
    window.menus().click(MenuArray::MLog, 2);
    return gelesen;
  }

  QString label(const char* name) const { return window.control(QString::fromLatin1(name))->text(); }

  QByteArray log() const {
    QFile datei(ordner.filePath(QStringLiteral("fahrt.log")));
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
  }
};

TEST_F(GpsLoopJoinTest, CaptureFromAPtyReceiverReachesPairLogAndLabels) {
  struct Fall {
    const char* aufnahme;
    const char* systeme;
    const char* hoehe;
    const char* empfang;
  };
  // The systems seen stay for the program's run; the GLONASS capture ends without a fix, so its
  // altitude and HDOP are not checked.
  // The media player's title shows in the RDS label without a traffic receiver; the mini POI
  // window's distance label gets its text before the gauges are drawn.
  parts.playerTitel = [] { return QStringLiteral("Song"); };
  struct MiniPoi final : MiniPoiFenster {
    bool gezeigt() const override { return true; }
    void WarnEntf(const QString& text) override { entfernung = text; }
    QString entfernung;
  } miniPoi;
  parts.setMiniPoiFenster(&miniPoi);
  window.values().texts.SprachTexte[2][kTextColumn] = QStringLiteral("- km");
  for (const Fall fall : {Fall{"bu353s4.log", "System: GPS ", "Alt 60.2 m", "HDOP 1.1 good"},
                          Fall{"bu353-glonass.log", "System: GPS GLONASS ", nullptr, nullptr}}) {
    SCOPED_TRACE(fall.aufnahme);
    const QByteArray daten =
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/")) + QLatin1String(fall.aufnahme));
    ASSERT_FALSE(daten.isEmpty());
    EXPECT_TRUE(durchlaufen(daten) == daten) << "navigation side differs";
    EXPECT_EQ(log(), pruefbareZeilen(daten));
    EXPECT_EQ(label("GPS_DGPS"), QLatin1String(fall.systeme));
    if (fall.hoehe != nullptr) {
      EXPECT_EQ(label("GPS_Hoehe"), QLatin1String(fall.hoehe));
      EXPECT_EQ(label("GPS_Empfang"), QLatin1String(fall.empfang));
    }
    EXPECT_TRUE(label("GPS_Satelliten").startsWith(u"Sat: ")) << label("GPS_Satelliten").toStdString();
    EXPECT_TRUE(label("Buffer").endsWith(u'%'));
    EXPECT_FALSE(label("Uhrzeit").isEmpty());
    EXPECT_FALSE(window.control(QStringLiteral("Anzeige_Tacho"))->pixmap().isNull());
    EXPECT_FALSE(window.control(QStringLiteral("Anzeige_Empfang"))->pixmap().isNull());
    EXPECT_EQ(satellitenOhneScheibe(), QList<int>{});
    EXPECT_EQ(label("RDS_Info"), u"Player: Song");
    EXPECT_EQ(miniPoi.entfernung, u"- km");

    window.menus().click(MenuArray::MGPS, 2);
    EXPECT_FALSE(window.values().GPSAktiv);
    EXPECT_FALSE(window.timer(MainTimer::AblaufTimer).isActive());
    EXPECT_EQ(label("GPS_Status"), u"no GPS connect");
    QFile::remove(ordner.filePath(QStringLiteral("fahrt.log")));
  }
}

// The traffic decoding seen from the loop: the records kept, the station table real.
class AufzeichnenderVerkehr final : public GpsVerkehr {
 public:
  void TMC_Auswerten(const QByteArray& record) override { records << record; }
  VerkehrsSender& sender() override { return einrichtung; }
  TmcSenderSuche& senderSuche() override { return suche; }
  int& InternetTMCStatus() override { return zustand.empfang.internetIndex; }

  QList<QByteArray> records;
  VerkehrsZustand zustand;
  MeldungsListe liste;
  VerkehrsSenderTabelle tabelle{zustand, {}};
  TmcSenderSuche suche{tabelle, systemClock()};
  VerkehrsSenderEinrichtung einrichtung{zustand, liste, suche};
};

// A traffic receiver on a port of its own: its records reach the decoding in order while every
// sentence of the GPS receiver is still logged.
TEST_F(GpsLoopJoinTest, RecordsFromATrafficReceiverPtyReachTheDecoding) {
  constexpr int kTmcCom = 19;
  SettingsArrays& s = window.values().settings;
  s.EinstCheck[217] = true;
  s.EinstCheck[248] = true;
  s.EinstWerte[1][249] = QString::number(kTmcCom);
  QString fehler;
  const std::unique_ptr<PtyEndpunkt> tmc =
      PtyEndpunkt::anlegen(window.values().portTable->virtuellerPortPfad(kTmcCom), &fehler);
  ASSERT_TRUE(tmc) << fehler.toStdString();
  AufzeichnenderVerkehr verkehr;
  parts.setVerkehr(&verkehr);
  QList<QByteArray> gesendet;
  const QByteArray daten =
      testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log")));
  durchlaufen(daten, [&] {
    QByteArray record("?\x12\x34\x56\x78\x9a\xbc\xde\xf0?", 10);
    record[1] = static_cast<char>(gesendet.size());
    gesendet << record;
    EXPECT_EQ(::write(tmc->master(), record.data(), static_cast<size_t>(record.size())), record.size());
  });
  EXPECT_TRUE(testing::waitUntil([&] { return verkehr.records.size() >= gesendet.size(); }));
  EXPECT_EQ(verkehr.records, gesendet);
  EXPECT_EQ(log(), pruefbareZeilen(daten));
  EXPECT_TRUE(window.values().TMCAktiv);
  // The connection set the station table up, and the search chose its first station.
  EXPECT_EQ(verkehr.zustand.SenderTabelle[1].frequenz, 875);
  EXPECT_EQ(verkehr.zustand.SenderNr, 1);
  parts.setVerkehr(nullptr);
}

// The RDS captures from a traffic receiver's PTY through the program's loop and decoding: the
// station is named, its single-group messages land in the program's message table, the RDS
// label shows the media player's title while no traffic receiver is set.
TEST_F(GpsLoopJoinTest, RdsCapturesThroughTheLoopFillTheMessageTable) {
  constexpr int kTmcCom = 19;
  constexpr int kRecordsJeStueck = 12;
  constexpr int kGehalten = 2;  // the hold state of a station the user keeps
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("rds/D312_-_2019-05-04_15-21-32.spy"));
  const std::vector<testing::CaptureSatz> saetze = testing::captureLesen(QStringLiteral("D312_-_2019-05-04_15-21-32.spy"));
  ASSERT_FALSE(saetze.empty());
  ProgramValues& values = window.values();
  QDir().mkpath(QFileInfo(tmcDatenbankPfad(ordner.path())).path());
  tmcdb::writeTmcDatabase(tmcDatenbankPfad(ordner.path()), tmcDatabasePassword(),
                          testing::tmcTestInhalt(testing::captureOrtsTabelle(), testing::readAll(QStringLiteral(TMC_EVENT_LIST))));
  SettingsArrays& s = values.settings;
  s.EinstCheck[217] = true;
  s.EinstCheck[248] = true;
  s.EinstWerte[1][249] = QString::number(kTmcCom);
  s.EinstWerte[1][244] = QStringLiteral("0");  // nothing near enough to speak
  QString fehler;
  const std::unique_ptr<PtyEndpunkt> gps = PtyEndpunkt::anlegen(values.portTable->virtuellerPortPfad(kGpsCom), &fehler);
  const std::unique_ptr<PtyEndpunkt> tmc = PtyEndpunkt::anlegen(values.portTable->virtuellerPortPfad(kTmcCom), &fehler);
  ASSERT_TRUE(gps && tmc) << fehler.toStdString();

  MeldungsListe meldungen;
  testing::FakeSoundPlayer ton;
  TrafficParts verkehr(window, meldungen, parts, ton);
  parts.setVerkehr(&verkehr);
  parts.playerTitel = [] { return QStringLiteral("Song"); };
  window.menus().click(MenuArray::MGPS, 2);
  ASSERT_TRUE(values.GPSAktiv);
  // The capture is one station's and does not follow the tuning frames: the station is held, as
  // the user holds it, or the search, free 20 s after the connection, would step on (and clear
  // the name) wherever feeding the capture takes that long.
  SenderZeile& erster = verkehr.zustand().SenderTabelle[1];
  erster.abstimmung = kGehalten;

  const QByteArray nmea = testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log")));
  qsizetype ab = 0;
  for (std::size_t i = 0; i < saetze.size(); i += kRecordsJeStueck) {
    QByteArray records;
    for (std::size_t j = i; j < std::min(saetze.size(), i + kRecordsJeStueck); ++j) records += saetze[j].satz;
    const QByteArray stueck = nmea.mid(ab, kStueck);
    ab = ab + kStueck < nmea.size() ? ab + kStueck : 0;
    ASSERT_EQ(::write(gps->master(), stueck.data(), static_cast<size_t>(stueck.size())), stueck.size());
    ASSERT_EQ(::write(tmc->master(), records.data(), static_cast<size_t>(records.size())), records.size());
    QElapsedTimer takt;
    takt.start();
    while (takt.elapsed() < kStueckAbstandMs) QCoreApplication::processEvents();
  }
  const auto erwartet = testing::einzelmeldungenNachUhr(saetze);
  ASSERT_FALSE(erwartet.empty());
  const auto da = [&meldungen](const auto& m) {
    for (int i = 1; i <= meldungen.MeldungsAnzahl(); ++i) {
      if (meldungen[i].istVerkehrsmeldung() && static_cast<int>(meldungen[i].Location) == m.ort &&
          meldungen[i].Direction == m.richtung) {
        return true;
      }
    }
    return false;
  };
  // The loop decodes the last records on its next ticks.
  testing::waitUntil([&] {
    return rdsText(erster.name) == u"Bayern 2" &&
           std::all_of(erwartet.begin(), erwartet.end(), da);
  });

  EXPECT_EQ(rdsText(erster.name), u"Bayern 2");
  EXPECT_EQ(verkehr.zustand().SenderNr, 1);
  EXPECT_EQ(erster.abstimmung, kGehalten);
  for (const auto& m : erwartet) EXPECT_TRUE(da(m)) << m.ereignis << " at " << m.ort;
  EXPECT_FALSE(label("RDS_Info").startsWith(u"Player: "));

  window.menus().click(MenuArray::MGPS, 2);
  parts.setVerkehr(nullptr);
}

// Played back at factor 0 through the recording menu: the copy reaches the navigation side, the
// labels follow the log, and at its end the question leads back to live reception.
TEST_F(GpsLoopJoinTest, PlaybackThroughTheRecordingMenuAndBackToLive) {
  const QByteArray daten =
      testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/bu353-glonass.log")));
  const QString pfad = ordner.filePath(QStringLiteral("wiedergabe.log"));
  QFile datei(pfad);
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.write(daten);
  datei.close();
  parts.setWiedergabeFaktor(25);
  EXPECT_EQ(parts.wiedergabeFaktor(), 20);
  parts.setWiedergabeFaktor(-2);
  EXPECT_EQ(parts.wiedergabeFaktor(), 0);

  ComPortRec navi;
  navi.PortNr = kNaviCom;
  const W32Comms& comms = *window.values().comms;
  window.values().texts.SprachTexte[38][kMessageColumn] = QStringLiteral("Wiedergabe");
  window.values().texts.SprachTexte[39][kMessageColumn] = QStringLiteral("Zurück zum Empfang?");
  prompts.fileAnswer = pfad;
  window.menus().click(MenuArray::MLog, 18);
  EXPECT_TRUE(window.values().GPSAktiv);
  EXPECT_EQ(window.values().LogAbspielDatei, pfad);
  comms.ComOeffnen(navi);
  ASSERT_TRUE(navi.Offen);
  const auto gefragt = [this] { return !prompts.boxes.isEmpty() && prompts.boxes.last().startsWith(u"question|"); };
  QByteArray gelesen;
  QElapsedTimer uhr;
  uhr.start();
  while (!gefragt() && uhr.elapsed() < testing::eventWaitMs()) {
    gelesen += testing::portLesenBis(comms, navi, 1 << 30, 20);
  }
  gelesen += testing::portLesenBis(comms, navi, 1 << 30, 200);
  comms.ComSchliessen(navi);
  ASSERT_TRUE(gefragt()) << prompts.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(prompts.boxes.contains(u"question|Wiedergabe|Zurück zum Empfang?"))
      << "title, then the question: " << prompts.boxes.join(u'\n').toStdString();
  EXPECT_EQ(gelesen, pruefbareZeilen(daten));
  // The playback's end takes off what it showed, its satellite systems too.
  EXPECT_EQ(label("GPS_DGPS"), u"");
  EXPECT_FALSE(window.values().GPSAktiv);
  EXPECT_TRUE(window.values().LogAbspielDatei.isEmpty());
}

// Positions beginning and ceasing to come are told at once, with the navigation labels: by the
// loop's tick for a fix, by a suspend closing the ports under the loop and by a disconnect.
TEST_F(GpsLoopJoinTest, TheChangeOfPositionsIsToldWhereItHappens) {
  QString fehler;
  const std::unique_ptr<PtyEndpunkt> empfaenger =
      PtyEndpunkt::anlegen(window.values().portTable->virtuellerPortPfad(kGpsCom), &fehler);
  ASSERT_TRUE(empfaenger) << fehler.toStdString();
  QList<bool> gesagt;
  parts.positionGewechselt = [&] { gesagt << parts.positionKommt(); };
  // The receiver sends a fix each time the loop has taken the last.
  int sekunde = 0;
  QTimer senden;
  QObject::connect(&senden, &QTimer::timeout, [&] {
    const QByteArray zeit = QByteArray("1200") + QByteArray::number(++sekunde % 60).rightJustified(2, '0') + ".00";
    const QByteArray fix = SystemAPI::nmeaSentence("$GPGGA," + zeit + ",4708.3700,N,00931.2900,E,1,08,0.9,450.0,M,48.0,M,,");
    EXPECT_EQ(::write(empfaenger->master(), fix.data(), static_cast<size_t>(fix.size())), fix.size());
  });
  window.menus().click(MenuArray::MGPS, 2);
  ASSERT_TRUE(window.values().GPSAktiv);
  senden.start(200);
  ASSERT_TRUE(testing::waitUntil([&] { return !gesagt.isEmpty(); })) << "no fix taken";
  EXPECT_EQ(gesagt, QList<bool>{true});

  // The suspend closes the ports under the running loop.
  parts.empfangUnterbrochen();
  EXPECT_EQ(gesagt, (QList<bool>{true, false}));
  ASSERT_TRUE(testing::waitUntil([&] { return gesagt.size() > 2; })) << "no fix taken again";
  EXPECT_EQ(gesagt, (QList<bool>{true, false, true}));

  window.menus().click(MenuArray::MGPS, 2);
  EXPECT_FALSE(window.values().GPSAktiv);
  EXPECT_EQ(gesagt, (QList<bool>{true, false, true, false}));
  senden.stop();
}

// The statistics window opens from the Extras menu, the log evaluation from the recording menu.
TEST_F(GpsLoopJoinTest, ExtrasAndRecordingMenusOpenTheirWindows) {
  window.menus().click(MenuArray::MExtra, 5);
  QStringList offen;
  for (const QWidget* fenster : QApplication::topLevelWidgets()) {
    if (fenster->isVisible()) offen << QString::fromLatin1(fenster->metaObject()->className());
  }
  EXPECT_TRUE(offen.contains(u"korvian::Statistik")) << offen.join(u',').toStdString();

  prompts.fileAnswer = testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log"));
  QString modal;
  QTimer schliessen;
  QObject::connect(&schliessen, &QTimer::timeout, [&] {
    QWidget* fenster = QApplication::activeModalWidget();
    if (fenster == nullptr) return;
    schliessen.stop();
    modal = QString::fromLatin1(fenster->metaObject()->className());
    fenster->close();
  });
  schliessen.start(10);
  window.menus().click(MenuArray::MLog, 10);
  EXPECT_EQ(modal, u"korvian::Auswertung");
  EXPECT_TRUE(window.values().LogAbspielDatei.isEmpty());
}

}  // namespace
}  // namespace korvian
