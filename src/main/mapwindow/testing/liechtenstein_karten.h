#pragma once

// Liechtenstein for the map window's tests: the OSM extract imported by the real map server and
// the Garmin map opened by the real map reader, both on a private session bus, with their
// display caches filled for the country. Made once per test program, on first use: copied from
// the folder that the test run prepared (KORVIAN_LIECHTENSTEIN_MAPS), else made here; ended with
// its bus at the end of the test program's main.

#include "common/testing/prepared_folder.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_program_end.h"
#include "garmin/server/garmin_img_proxy.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "mapserver/core/testing/held_job.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "mapserver/import/testing/poi_definitions.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace korvian::testing {

class LiechtensteinKarten {
 public:
  // The country's box in 1/100000 degree.
  static constexpr double kWest = 947000, kOst = 964000, kNord = 4728000, kSued = 4704000;

  static LiechtensteinKarten& get() {
    static std::unique_ptr<LiechtensteinKarten> karten;
    if (!karten) {
      karten.reset(new LiechtensteinKarten);
      // Its servers end, with what they report, while the test program still looks.
      atTestProgramEnd([] { karten.reset(); });
    }
    return *karten;
  }

  // The shared file that is missing, else empty.
  const QString& fehlendeDatei() const { return fehlendeDatei_; }
  // Empty when both caches are filled (or a shared file is missing), else why not.
  const QString& fehler() const { return fehler_; }
  QString pfad() const { return ordner_.path(); }
  static QString osmAuszug() { return sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2")); }
  static QString garminKarte() { return sharedDataPath(QStringLiteral("img/liechtenstein-cp1252.img")); }
  // The shared files the maps are made from.
  static QStringList quellen() { return {osmAuszug(), garminKarte()}; }
  // The first shared file that is missing, else empty.
  static QString fehlendeQuelle() {
    for (const QString& datei : quellen()) {
      if (!QFileInfo::exists(datei)) return datei;
    }
    return {};
  }
  // A connection to the bus on which the servers filled the caches.
  QDBusConnection verbinde(const QString& name) { return bus_.connect(name); }
  // The private bus the servers run on.
  dbus::testing::PrivateSessionBus& bus() { return bus_; }
  // Where a test holds the jobs of those servers (mapserver::testing::HeldJob).
  QString jobHoldFile() const { return hold_.filePath(QStringLiteral("job-hold")); }

  // Imports the extract into ordner and fills its display cache and the Garmin map's cache by
  // the servers on bus; empty on success, else why not. The servers have closed the folder's
  // files when it returns.
  static QString lege(dbus::testing::PrivateSessionBus& bus, const QString& ordner) {
    for (const char* unter : {"Maps/OSM/Updates", "Maps/Garmin", "Data/Debug"}) {
      QDir(ordner).mkpath(QString::fromLatin1(unter));
    }
    mapserver::testing::MakePoiDefinitions(ordner);
    const QString fehler = fuelleOsmKarte(bus, ordner, osmAuszug(), {kWest, kNord, kOst, kSued});
    return fehler.isEmpty() ? fuelleGarmin(bus, ordner) : fehler;
  }

 private:
  LiechtensteinKarten() {
    fehlendeDatei_ = fehlendeQuelle();
    if (!fehlendeDatei_.isEmpty()) return;
    if (!bus_.isRunning()) {
      fehler_ = bus_.error();
      return;
    }
    const QString vorrat = preparedFolder("KORVIAN_LIECHTENSTEIN_MAPS");
    if (vorrat.isEmpty()) {
      fehler_ = lege(bus_, ordner_.path());
    } else if (!copyFolder(vorrat, ordner_.path())) {
      fehler_ = QStringLiteral("cannot copy the prepared maps of ") + vorrat;
    }
  }

  static QString fuelleGarmin(dbus::testing::PrivateSessionBus& bus, const QString& ordner) {
    garmin::GarminImgProxy server(bus.connect(QStringLiteral("garmin")));
    server.setAktDir(QDir(ordner).filePath(QStringLiteral("Maps/Garmin")));
    QSignalSpy ereignis(&server, &garmin::GarminImgApi::GarminEvent);
    server.OpenGarminFile(garminKarte());
    // A view is taken once the map is open; the first one is answered by events 2 and 1. The view
    // is asked again each second until then.
    const QDeadlineTimer ende = ceilingDeadline(60000);
    while (!ende.hasExpired()) {
      server.SetZielBild(kOst, kNord, kWest, kSued, 0);
      if (warteAufEreignis(ereignis, 1, 1000)) return {};
    }
    return QStringLiteral("Garmin cache not filled");
  }

  QTemporaryDir ordner_;
  QTemporaryDir hold_;
  dbus::testing::PrivateSessionBus bus_{mapserver::testing::environmentWithJobHold(jobHoldFile())};
  QString fehlendeDatei_;
  QString fehler_;
};

}  // namespace korvian::testing

// Ends the test when the shared files are missing and fails it when the servers did not fill
// the caches.
#define KORVIAN_NEED_LIECHTENSTEIN(karten)                                                              \
  do {                                                                                                  \
    if (!(karten).fehlendeDatei().isEmpty()) KORVIAN_MISSING_SHARED_DATA() << (karten).fehlendeDatei().toStdString(); \
    ASSERT_TRUE((karten).fehler().isEmpty()) << (karten).fehler().toStdString();                        \
  } while (false)
