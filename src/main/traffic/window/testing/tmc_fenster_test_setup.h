#pragma once

// A temporary program folder with its own registry store, English texts, settings arrays with
// the colours of the message classes, and a message table, for the traffic window's tests.

#include "main/poi/testing/poi_test_setup.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace korvian::testing {

inline constexpr int kFarbeNormalWert = 0;
inline constexpr int kFarbeGefahrWert = 255;
inline constexpr int kFarbeStauWert = 33023;
inline constexpr int kFarbeAufgehobenWert = 32768;

struct TmcFensterInstallation : PoiTestInstallation {
  MeldungsListe meldungen;

  TmcFensterInstallation() {
    settings.EinstFarben[1] = QStringList(20, QStringLiteral("0"));
    settings.EinstFarben[1][12] = QString::number(kFarbeGefahrWert);
    settings.EinstFarben[1][13] = QString::number(kFarbeStauWert);
    settings.EinstFarben[1][14] = QString::number(kFarbeAufgehobenWert);
    settings.EinstFarben[1][15] = QString::number(kFarbeNormalWert);
    settings.EinstWerte[1] = QStringList(300, QString());
  }

  // A traffic message appended to the table.
  Meldung& verkehr(const QString& titel, const QString& road = {}, double distance = 1) {
    Meldung& m = meldungen[meldungen.eintragAnhaengen()];
    m.EventCode = 101;
    m.Title = titel;
    m.Text = titel;
    m.Road = road;
    m.Distance = distance;
    m.Lat1 = 48.137;
    m.Lon1 = 11.575;
    m.Updated = QDateTime(QDate(2026, 5, 4), QTime(9, 58));
    return m;
  }
  // A POI of group row `gruppe` appended to the table.
  Meldung& poi(const QString& titel, int gruppe, double distance, double radius = 1) {
    Meldung& m = meldungen[meldungen.eintragAnhaengen()];
    m.EventCode = -1;
    m.Title = titel;
    m.GroupSequence = static_cast<std::uint8_t>(gruppe);
    m.Distance = distance;
    m.Location = radius;
    m.Lat1 = 52.5;
    m.Lon1 = 13.4;
    return m;
  }

  // A picture of `size` pixels in the mask colour at `relative` (Windows-style path).
  void bild(const QString& relative, int size = 24) const {
    const QString pfad = file(relative);
    QDir().mkpath(QFileInfo(pfad).path());
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(252, 202, 156));
    image.save(pfad, "BMP");
  }
};

}  // namespace korvian::testing
