// The running program with a traffic receiver: an RDS capture from a receiver on a port of its
// own, decoded with a small location table around the vehicle, shows its messages on the map
// and in the traffic window. The program starts offscreen on a private bus, its folder seeded
// from data/.

#include "main/app/testing/program_fixture.h"

#include "main/app/traffic_poi/traffic_window_parts.h"

#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/gps/testing/capture_replay.h"
#include "main/mapwindow/traffic_layer/meldungs_symbol.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/testing/tmc_capture_replay.h"
#include "main/traffic/tmcdb/tmcdb_run.h"
#include "main/traffic/window/tmc_info.h"

#include <QCheckBox>
#include <QImage>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace korvian {
namespace {

using testing::waitUntil;

constexpr int kTmcCom = 19;
// The traffic receiver sends whole records, twelve at a time; the GPS receiver sends its
// capture about a position a second, as a receiver does, and again from its start once it is
// out: the traffic records begin only once the station is held, which a loaded machine can take
// long to show, and the loop takes the traffic port's records along with the GPS data, so the
// GPS line must not fall silent before the map has them all. It sends the capture's positions
// with a fix only: its stretches without one, paced by this test's timer on a loaded machine,
// would last the minutes after which the program ends a connection without a fix.
constexpr qsizetype kRecordsPiece = 120;
constexpr qsizetype kNmeaPiece = 40;
constexpr int kManagementItem = 3;  // of the POI menu: the traffic and POI window
constexpr double kClosestZoom = 1000;
constexpr int kTurnTheMapText = 89;  // the map's scale at walking speed, pixels per 1/100 degree
constexpr char kRdsCapture[] = "D312_-_2019-05-04_15-21-32.spy";
constexpr char kNmeaCapture[] = "nmea/quectel-eg25-g.log";
// The vehicle of the NMEA capture walks within 100 m of kTrackMiddleLat; its track lies east
// of kTrackWestLon (1/100000 degree).
constexpr int kTrackMiddleLat = 3676369, kTrackWestLon = 3141054;
// The locations lie in rows west of the track, so that the vehicle's mark covers none, this far
// apart (about 50 m): far enough for their icons not to overlap, near enough for those of the
// rows around the track's middle to show at the map's closest scale wherever the vehicle is.
constexpr int kLocationSpacing = 50;
constexpr int kLocationsPerRow = 4;
constexpr int kCheckedRows = 4;
constexpr int kClearOfTheTrack = 60;

// A location list as the national ones are laid out: a junction of the motorway A1 for each
// primary location code the capture sends, the codes of `checked` first, in the rows nearest
// the vehicle.
QByteArray locationsBesideTheTrack(const std::vector<testing::CaptureEinzelmeldung>& checked) {
  std::vector<int> codes;
  for (const testing::CaptureEinzelmeldung& m : checked) {
    if (std::find(codes.begin(), codes.end(), m.ort) == codes.end()) codes.push_back(m.ort);
  }
  for (const int code : testing::kCaptureOrte) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  QByteArray list(
      "LOCATIONCODE;TYPE;SUBTYPE;ROADNUMBER;ROADNAME;FIRST_NAME;SECOND_NAME;AREA_REFERENCE;LINEAR_REFERENCE;"
      "NEGATIVE_OFFSET;POSITIVE_OFFSET;URBAN;IN_POSITIVE;DIVERSION_POSITIVE;DIVERSION_NEGATIVE;X_KOORDINATE;Y_KOORDINATE\n");
  int n = 0;
  for (const int code : codes) {
    const int lon = kTrackWestLon - kClearOfTheTrack - (kLocationsPerRow - 1 - n % kLocationsPerRow) * kLocationSpacing;
    const int lat = kTrackMiddleLat + (n / kLocationsPerRow - kCheckedRows / 2) * kLocationSpacing;
    list += QStringLiteral("%1;P1;3;A1;;Ort %1;;;;;;0;;;;%2;%3\n").arg(code).arg(lon).arg(lat).toUtf8();
    ++n;
  }
  return list;
}

// The GPS receiver sending the NMEA capture and the traffic receiver sending `records`, each on
// its port.
struct Receivers {
  Receivers(const ComPortTabelle& ports, const QByteArray& records)
      : gps(ports, testing::kGpsCom,
            testing::captureKeepingItsFix(
                testing::captureWithoutComments(testing::sharedDataPath(QString::fromLatin1(kNmeaCapture)))),
            kNmeaPiece),
        tmc(ports, kTmcCom, records, kRecordsPiece) {
    gps.repeat();
  }
  bool ready() const { return gps.ready() && tmc.ready(); }
  std::string error() const { return (gps.error() + tmc.error()).toStdString(); }

  testing::CaptureReceiver gps;
  testing::CaptureReceiver tmc;
  bool held = false;  // the traffic records wait for the station to be held
};

class ProgramTrafficRowsTest : public testing::ProgramFixture {
 protected:
  // Both receivers, connected with "Verbinden". The receiver does not follow the station
  // search's tuning: once the search shows, the user holds the station (H), as one does on a
  // station with traffic, so the search does not move on; the traffic records come once the
  // station is held and the vehicle has a position. Null after a failure, which names the boxes
  // `boxes` closed meanwhile: a box about the port or the receiver ends the connection.
  std::unique_ptr<Receivers> connectAndHold(const QByteArray& records, const testing::ModalBoxGuard& boxes) {
    auto receivers = std::make_unique<Receivers>(*values().portTable, records);
    if (!receivers->ready()) {
      ADD_FAILURE() << receivers->error();
      return nullptr;
    }
    const GpsFix& vehicle = program().parts().fix();
    Receivers& both = *receivers;
    both.tmc.holdUntil([&both, &vehicle] { return both.held && vehicle.Breite != 0 && vehicle.Laenge != 0; });
    const QString captionBefore = window().menus().caption(MenuArray::MGPS, 2);
    choose(MenuArray::MGPS, 2);
    // The program's notices name what went wrong with the ports or the receiver's data; the
    // connection's state tells where it stopped.
    const NoticeChannel& notices = program().notices();
    const auto state = [&] {
      const ProgramValues& v = values();
      return "menu '" + captionBefore.toStdString() + "' -> '" +
             window().menus().caption(MenuArray::MGPS, 2).toStdString() + "', step " +
             std::to_string(v.gps.Schritt) + ", GPS port " + (v.ports.GPSPort.Offen ? "open" : "closed") +
             ", traffic port " + (v.ports.TMCPort.Offen ? "open" : "closed") + ", loop timer " +
             (window().timer(MainTimer::AblaufTimer).isActive() ? "on" : "off") + ", position " +
             (vehicle.Breite != 0 ? "known" : "unknown") + ", boxes: '" +
             boxes.closed().join(QStringLiteral("', '")).toStdString() + "', notices: " + notices.infoText().toStdString();
    };
    if (!values().GPSAktiv) {
      ADD_FAILURE() << "not connected: " << state();
      return nullptr;
    }
    const auto stationShown = [this] { return window().control(QStringLiteral("RDS_Info"))->text(); };
    if (!waitUntil([&] { return stationShown().startsWith(QLatin1String("Warte auf Sender")); })) {
      ADD_FAILURE() << "no station search shown: '" << stationShown().toStdString() << "', "
                    << (values().GPSAktiv ? "still connected" : "disconnected") << ", " << state();
      return nullptr;
    }
    press(Qt::Key_H);
    if (!waitUntil([&] { return notices.infoText().startsWith(QLatin1String("Sender 1 gehalten")); })) {
      ADD_FAILURE() << "the station is not held: " << state();
      return nullptr;
    }
    both.held = true;
    return receivers;
  }

  void beforeStart() override {
    portsLeadNowhere();
    // The GPS receiver on COM 18 without a port search; the traffic receiver on COM 19.
    storeSetting(SettingsArray::Check, 200, QStringLiteral("0"));
    storeSetting(SettingsArray::Werte, 210, QString::number(testing::kGpsCom));
    storeSetting(SettingsArray::Werte, 211, QStringLiteral("4800,n,8,1"));
    storeSetting(SettingsArray::Check, 217, QStringLiteral("1"));
    storeSetting(SettingsArray::Check, 248, QStringLiteral("1"));
    storeSetting(SettingsArray::Werte, 249, QString::number(kTmcCom));
    // The traffic database built by the tool from the location list.
    const QString list = QFileInfo(programFolder()).path() + QStringLiteral("/locations.csv");
    const std::vector<testing::CaptureEinzelmeldung> checked =
        testing::einzelmeldungenNachUhr(testing::captureLesen(QString::fromLatin1(kRdsCapture)));
    ASSERT_TRUE(testing::writeFile(list, locationsBesideTheTrack(checked)));
    QStringList said;
    ASSERT_EQ(tmcdb::run({QStringLiteral("tmcdb"), QStringLiteral("--out"), tmcDatenbankPfad(programFolder()), list},
                         QStringLiteral(TMCDB_LIST_DIR), [&said](const QString& line) { said << line; }),
              0)
        << said.join(u'\n').toStdString();
  }

 public:
  // The traffic messages of the table at `location` and `direction`.
  const Meldung* message(int location, int direction) {
    MeldungsListe& entries = program().parts().meldungen();
    for (int i = 1; i <= entries.MeldungsAnzahl(); ++i) {
      const Meldung& entry = entries[i];
      if (entry.istVerkehrsmeldung() && static_cast<int>(entry.Location) == location && entry.Direction == direction) {
        return &entry;
      }
    }
    return nullptr;
  }
};

// Whether the map picture shows `icon` with its top-left corner at `at`, `size` pixels wide: a
// twentieth of that square in colours of the icon (its mask colour and the map's background
// left out; the icon is drawn smoothly scaled, and a thin sign leaves much of it transparent).
constexpr int kIconShare = 20;

bool iconShown(const QImage& map, BildPunkt at, float size, const QImage& icon) {
  const QRgb mask = qRgb(252, 202, 156);
  const QRgb background = map.pixel(0, 0) | 0xFF000000;
  std::set<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb colour = icon.pixel(x, y) | 0xFF000000;
      if (colour != mask && colour != background) colours.insert(colour);
    }
  }
  const int side = qRound(size);
  int matching = 0;
  for (int y = qRound(at.y); y < qRound(at.y) + side; ++y) {
    for (int x = qRound(at.x); x < qRound(at.x) + side; ++x) {
      if (map.valid(x, y) && colours.contains(map.pixel(x, y) | 0xFF000000)) ++matching;
    }
  }
  return side > 0 && matching * kIconShare >= side * side;
}

// The RDS capture from the traffic receiver while the GPS receiver gives the position: every
// single-group message lands in the table at its location, and its icon shows at its place on
// the map window, opened before and following the vehicle; the traffic window was never opened.
// Then the traffic window, opened from the POI menu, lists them.
TEST_F(ProgramTrafficRowsTest, TrafficCaptureShowsOnTheMapAndInTheTrafficWindow) {
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(kNmeaCapture));
  KORVIAN_NEED_CAPTURE(QString::fromLatin1(kRdsCapture));
  const std::vector<testing::CaptureSatz> groups = testing::captureLesen(QString::fromLatin1(kRdsCapture));
  const std::vector<testing::CaptureEinzelmeldung> expected = testing::einzelmeldungenNachUhr(groups);
  ASSERT_FALSE(expected.empty());
  QByteArray records;
  for (const testing::CaptureSatz& group : groups) records += group.satz;

  press(Qt::Key_K);
  Kartenfenster& karte = program().parts().kartenfenster();
  ASSERT_TRUE(waitUntil([&] { return karte.geladen() && karte.fenster()->isVisible(); }));
  Zielfenster& map = *karte.fenster();
  // North up ("Karte drehen" off): the locations stay west of the vehicle on the screen.
  for (QCheckBox* box : map.findChildren<QCheckBox*>()) {
    if (box->text() == values().texts.text(kTurnTheMapText, kTextColumn) && box->isChecked()) box->click();
  }

  testing::ModalBoxGuard boxes;
  const std::unique_ptr<Receivers> receivers = connectAndHold(records, boxes);
  ASSERT_NE(receivers, nullptr);

  const auto arrived = [&](const testing::CaptureEinzelmeldung& m) {
    const Meldung* entry = message(m.ort, m.richtung);
    return entry != nullptr && entry->Lat1 != 0 && !entry->Icon.isEmpty();
  };
  const auto onTheMap = [&](const testing::CaptureEinzelmeldung& m) {
    const Meldung& entry = *message(m.ort, m.richtung);
    const QImage icon(programFolder() + QStringLiteral("/Data/TMC/") + entry.Icon + QStringLiteral(".bmp"));
    const float size = meldungsSymbolGroesse(map.kompositor().SymbolMass(), MeldungsArt::Verkehr);
    const BildPunkt at = map.ansicht().KoordZuBild(static_cast<float>(entry.Lon1), static_cast<float>(entry.Lat1),
                                                   BildModus::Fensterpixel);
    return iconShown(map.kompositor().fensterBild(), at, size, icon);
  };
  const auto all = [&](const auto& holds) { return std::all_of(expected.begin(), expected.end(), holds); };
  // The traffic capture goes out paced as a line brings it, from the program's own thread: quietly
  // in about 20 s, on a loaded machine in minutes. Once it is out, what it brings is waited for.
  ASSERT_TRUE(waitUntil([&] { return receivers->tmc.sent(); }, testing::ceilingMs(120000)))
      << "the traffic capture was not sent";
  // The map follows the vehicle and zooms in by its speed to its closest scale.
  EXPECT_TRUE(waitUntil([&] { return all(arrived) && map.ansicht().ZoomWert >= kClosestZoom && all(onTheMap); },
                        testing::ceilingMs(60000)));
  press(Qt::Key_Escape);
  EXPECT_FALSE(values().GPSAktiv);
  testing::saveScreenshot(map.kompositor().fensterBild(), QStringLiteral("map"));
  EXPECT_TRUE(boxes.closed().isEmpty()) << boxes.closed().join(QStringLiteral("; ")).toStdString();
  for (const testing::CaptureEinzelmeldung& m : expected) {
    const std::string what = "event " + std::to_string(m.ereignis) + " at " + std::to_string(m.ort);
    ASSERT_TRUE(arrived(m)) << what;
    EXPECT_TRUE(onTheMap(m)) << what << " not on the map";
  }
  ASSERT_FALSE(program().parts().trafficWindow().sichtbar());

  // The traffic window lists every message by its place.
  choose(MenuArray::MPOI, kManagementItem);
  TrafficWindowParts& trafficWindow = program().parts().trafficWindow();
  ASSERT_TRUE(waitUntil([&] { return trafficWindow.sichtbar(); }));
  const QTreeWidget& list = trafficWindow.fenster().TMCAnzeige();
  const auto listed = [&](const testing::CaptureEinzelmeldung& m) {
    const QString place = QStringLiteral("Ort %1").arg(m.ort);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      if (list.topLevelItem(i)->text(0).contains(place)) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitUntil([&] { return all(listed); }));
  testing::saveScreenshot(trafficWindow.fenster().grab(), QStringLiteral("window"));
  for (const testing::CaptureEinzelmeldung& m : expected) EXPECT_TRUE(listed(m)) << m.ort << " not listed";
}

// The traffic receiver moves from one station to the next while the traffic window is open: the
// groups of the second one begin in the middle of its name. The window's caption never shows a
// name of parts of both, nor one half received.
TEST_F(ProgramTrafficRowsTest, TrafficWindowCaptionShowsNoHalfReceivedStationName) {
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(kNmeaCapture));
  KORVIAN_NEED_CAPTURE(QStringLiteral("D311_-_2019-05-04_15-05-13.spy"));
  KORVIAN_NEED_CAPTURE(QString::fromLatin1(kRdsCapture));
  // "BAYERN 1" whole from the first station, then only "rn" and " 2" of "Bayern 2", followed by
  // more of its groups without the rest of its name; each part a few times, as a loop that
  // falls behind drops what its buffer cannot hold.
  constexpr std::size_t kFirstStation = 15;
  constexpr std::size_t kHalfOfTheSecond = 6;
  constexpr std::size_t kSecondStation = 60;
  constexpr int kRepeats = 3;
  const std::vector<testing::CaptureSatz> first = testing::captureLesen(QStringLiteral("D311_-_2019-05-04_15-05-13.spy"));
  const std::vector<testing::CaptureSatz> second = testing::captureLesen(QString::fromLatin1(kRdsCapture));
  ASSERT_TRUE(first.size() > kFirstStation && second.size() > kSecondStation);
  QByteArray firstStation;
  for (std::size_t i = 0; i < kFirstStation; ++i) firstStation += first[i].satz;
  QByteArray secondStation;
  for (std::size_t i = 0; i < kSecondStation; ++i) {
    if (i < kHalfOfTheSecond || RdsGruppe::ausSatz(second[i].satz)->typ() != 0) secondStation += second[i].satz;
  }
  const QByteArray records = firstStation.repeated(kRepeats) + secondStation.repeated(kRepeats);

  choose(MenuArray::MPOI, kManagementItem);
  TrafficWindowParts& trafficWindow = program().parts().trafficWindow();
  ASSERT_TRUE(waitUntil([&] { return trafficWindow.sichtbar(); }));

  testing::ModalBoxGuard boxes;
  const std::unique_ptr<Receivers> receivers = connectAndHold(records, boxes);
  ASSERT_NE(receivers, nullptr);
  const VerkehrsZustand& traffic = program().parts().traffic().zustand();

  // Until a name group of the second station was taken.
  ASSERT_TRUE(waitUntil([&] {
    const std::optional<RdsGruppe> name = RdsGruppe::ausSatz(traffic.TMCGruppen[0]);
    return name && name->a == 0xD312;
  }));
  // The caption of the next refresh, with the station's frequency and without its name.
  const QString marked = QStringLiteral("Marke");
  trafficWindow.setzeTitel(marked);
  ASSERT_TRUE(waitUntil([&] { return trafficWindow.titel() != marked && trafficWindow.titel().contains(u" MHz)"); }))
      << trafficWindow.titel().toStdString();
  const QString caption = trafficWindow.titel();
  EXPECT_FALSE(caption.contains(u'_') || caption.contains(u"rn 2") || caption.contains(u"BAYE")) << caption.toStdString();
  press(Qt::Key_Escape);
  EXPECT_FALSE(values().GPSAktiv);
  EXPECT_TRUE(boxes.closed().isEmpty()) << boxes.closed().join(QStringLiteral("; ")).toStdString();
}

}  // namespace
}  // namespace korvian
