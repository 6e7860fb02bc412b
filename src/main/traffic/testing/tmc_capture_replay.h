#pragma once

// The group assembly with the real decoding, the shipped event list and a location table with
// one invented row for each primary location code sent by the RDS captures; a fake clock
// follows the captures' time stamps.

#include "common/testing/shared_data.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"
#include "main/traffic/reception/rds_zeichen.h"
#include "main/traffic/reception/tmc_auswertung.h"

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace korvian::testing {

// The primary location codes of the single and first groups of the three captures.
inline constexpr int kCaptureOrte[] = {
    10057, 10059, 10071, 10113, 10458, 10712, 10740, 10791, 10814, 10863, 10866, 10909, 10918, 10920,
    10971, 11220, 11249, 11269, 11271, 11334, 11650, 11672, 12017, 12020, 12263, 12268, 12269, 12298,
    12675, 12756, 12840, 12952, 22673, 22676, 24312, 25314, 31750, 31807, 43894, 46557, 60438, 60596};

inline QByteArray captureOrtsTabelle() {
  QByteArray orte(
      "LOCATIONCODE;TYPE;SUBTYPE;ROADNUMBER;ROADNAME;FIRST_NAME;SECOND_NAME;AREA_REFERENCE;LINEAR_REFERENCE;"
      "NEGATIVE_OFFSET;POSITIVE_OFFSET;URBAN;IN_POSITIVE;DIVERSION_POSITIVE;DIVERSION_NEGATIVE;X_KOORDINATE;Y_KOORDINATE\n");
  int n = 0;
  for (const int code : kCaptureOrte) {
    ++n;
    orte += QStringLiteral("%1;P1;3;A1;;Ort %1;;;;;;0;;;;%2;%3\n").arg(code).arg(800000 + n * 100).arg(5000000 + n * 100).toUtf8();
  }
  return orte;
}

// One line of a capture: the receiver record and its time stamp.
struct CaptureSatz {
  QByteArray satz;
  QDateTime zeit;
};

inline std::vector<CaptureSatz> captureLesen(const QString& name) {
  QFile datei(sharedDataPath(QStringLiteral("rds/") + name));
  std::vector<CaptureSatz> saetze;
  if (!datei.open(QIODevice::ReadOnly)) return saetze;
  static const QRegularExpression zeile(
      QStringLiteral("^([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) @(\\S+ \\S+)"));
  while (!datei.atEnd()) {
    const auto treffer = zeile.match(QString::fromLatin1(datei.readLine()));
    if (!treffer.hasMatch()) continue;
    const auto block = [&treffer](int i) { return static_cast<quint16>(treffer.captured(i).toUInt(nullptr, 16)); };
    saetze.push_back({RdsGruppe{block(1), block(2), block(3), block(4)}.satz(),
                      QDateTime::fromString(treffer.captured(5), QStringLiteral("yyyy/MM/dd HH:mm:ss.z"))});
  }
  return saetze;
}

class TmcCaptureWiedergabe {
 public:
  TmcCaptureWiedergabe() : u(tmcTestInhalt(captureOrtsTabelle(), readAll(QStringLiteral(TMC_EVENT_LIST)))) {
    u.einstellungen.EinstWerte[1][244] = QStringLiteral("0");  // nothing is near enough to speak
    SenderZeile& erster = zustand.SenderTabelle[1];
    erster.abstimmung = -5;
    erster.frequenz = 875;
    u.vorlagen.texte.SprachTexte[136][kMessageColumn] = QStringLiteral("#1 (#2 MHz)");
  }

  // Sets the clocks to `zeit` and hands `satz` to the assembly.
  void empfangen(const QByteArray& satz, const QDateTime& zeit, TmcQuelle quelle = TmcQuelle::Empfaenger) {
    if (!start.isValid()) start = zeit;
    u.uhr.jetzt = zeit;
    u.uhr.tick = start.msecsTo(zeit);
    auswertung.TMC_Auswerten(satz, quelle);
  }

  // Every record of a capture; false when the capture is missing.
  bool abspielen(const QString& name) {
    const std::vector<CaptureSatz> saetze = captureLesen(name);
    for (const CaptureSatz& s : saetze) empfangen(s.satz, s.zeit);
    return !saetze.empty();
  }

  // The entry of location and direction, or null.
  const Meldung* eintrag(int ort, int richtung) const {
    for (int i = 1; i <= u.liste.MeldungsAnzahl(); ++i) {
      const Meldung& e = u.liste[i];
      if (e.istVerkehrsmeldung() && static_cast<int>(e.Location) == ort && e.Direction == richtung) return &e;
    }
    return nullptr;
  }

  TmcDecoderUmgebung u;
  VerkehrsZustand zustand;
  QByteArray emulPuffer;
  std::vector<QString> beschriftungen;
  QString fensterTitel;
  QDateTime start;
  TmcDecoder decoder{TmcDatenUmgebung{
      u.liste, u.datenbank, zustand.empfang, u.vorlagen, u.einstellungen, u.fix, u.pcZeit, u.uhr, u.ton,
      [this](const QString& text, int kategorie, bool, int sekunden) { u.hinweise.liste.push_back({text, kategorie, sekunden}); },
      [this](const QString& titel) { fensterTitel = titel; }, u.ordner.path(), QLocale(QLocale::German, QLocale::Germany)}};
  TmcAuswertung auswertung{TmcAuswertungsUmgebung{
      zustand, u.liste,
      [this](quint8 land, qint32 ort, const QString& ereignis, qint32 umleitung, quint8 richtung, quint8 ausdehnung,
             quint8 dauer, quint8 gruppe, const QString& pi) {
        return decoder.TMC_Daten(land, ort, ereignis, umleitung, richtung, ausdehnung, dauer, gruppe, pi);
      },
      u.vorlagen.texte, u.einstellungen, u.uhr, u.pcZeit,
      [this](const QString& text, int kategorie, bool, int sekunden) { u.hinweise.liste.push_back({text, kategorie, sekunden}); },
      emulPuffer, [this](const QString& text) { beschriftungen.push_back(text); },
      [this](const QString& titel) { fensterTitel = titel; }, [] {}, [] { return QString(); }, [] { return false; },
      [] { return false; }, [] { return false; }}};
};

// The single-group messages (location, direction) a capture sends after its first clock group.
struct CaptureEinzelmeldung {
  int ort, richtung, ereignis;
};
inline std::vector<CaptureEinzelmeldung> einzelmeldungenNachUhr(const std::vector<CaptureSatz>& saetze) {
  std::vector<CaptureEinzelmeldung> meldungen;
  bool uhr = false;
  for (const CaptureSatz& s : saetze) {
    const RdsGruppe g = *RdsGruppe::ausSatz(s.satz);
    if (g.typ() == 4 && g.version() == 0) uhr = true;
    if (!uhr || g.typ() != 8 || g.version() != 0 || g.tFlag() != 0 || g.fFlag() != 1) continue;
    if (g.ereignis() > 0 && g.ort() > 0) meldungen.push_back({g.ort(), g.richtung(), g.ereignis()});
  }
  return meldungen;
}

}  // namespace korvian::testing

// Ends the test when the RDS capture of that name is missing in the shared test data.
#define KORVIAN_NEED_CAPTURE(name) KORVIAN_NEED_SHARED_DATA(QStringLiteral("rds/") + (name))
