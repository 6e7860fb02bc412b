/*
 * Runs one tick of the traffic block: refresh the records' distances, start an internet download
 * when it is due or wished for, otherwise replay the downloaded records in small portions, then
 * update the window. The shared number behind status() steers it: -5 is a user's wish, -3 the
 * download started for it, a positive value the next list entry to replay, and -100 up to -80 the
 * pause between two rounds. entfernungen() must come before faellig(), which reads the age left in
 * MeldungsAlter.
 */
#include "main/app/housekeeping/traffic_cycle.h"

#include "common/run/clock.h"
#include "download/maker_addresses.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/app/housekeeping/housekeeping_settings.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/notice_sink.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace korvian {
namespace {

constexpr int kTmcEmpfaenger = 217;
constexpr int kTmcAnSplitter = 218;
constexpr int kPoiVerwaltung = 240;
constexpr int kNurOnline = 145;
constexpr int kDownloadAusInternet = 255;
constexpr int kWeiterleiten = 256;
constexpr int kNutzerWunsch = -5;
constexpr int kNutzerLaeuft = -3;
constexpr int kPauseBeginn = -100;
constexpr int kNeustart = -80;
constexpr int kLeerlaufGrenze = -50;
constexpr int kSaetzeJeTakt = 3;
constexpr int kKeineFrequenz = 875;
constexpr double kTag = 1;
// Ages and intervals are counted in days, so a minute is 1/1440.
constexpr double kMinute = kTag / 1440;

double tage(const QDateTime& von, const QDateTime& bis) { return von.msecsTo(bis) / 86400000.0; }

// Four hex digits such as D385 pass; the markers "-" and "X" that logo() stores do not.
bool istLogoCode(const QString& code) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
  return hex.match(code).hasMatch();
}

}  // namespace

// A reference into the shared reception state, so an assignment to status() changes it there.
int& VerkehrsTakt::status() { return d_.verkehr.empfang.internetIndex; }

void VerkehrsTakt::schritt(const VerkehrsLage& lage) {
  const auto& checks = d_.settings.EinstCheck;
  if (status() < 1 && !isSet(checks, kPoiVerwaltung) && !isSet(checks, kTmcEmpfaenger)) {
    // Without POI warnings and a traffic receiver the block rests, yet a shown window's speed
    // box follows the drive: it kept its bare "km/h" before.
    if (d_.fenster.sichtbar()) d_.fenster.geschwindigkeitsZeile(lage.fixQualitaet == 0);
    return;
  }
  entfernungen(lage);
  // faellig() runs in each tick that gets this far, as it may also move the time of the last
  // download.
  const Start start = starten(lage, faellig(lage));
  // A blocked start ends the tick before replay and window; an attempted one skips just the
  // replay.
  if (start == Start::Gesperrt) return;
  if (start == Start::Keiner) wiedergabe();
  fensterZeigen(lage);
}

void VerkehrsTakt::entfernungen(const VerkehrsLage& lage) {
  MeldungsListe& liste = d_.meldungen;
  if (lage.ausfallZaehler < 7 && liste.MeldungsAnzahl() > 0) {
    const QDateTime jetzt = d_.zeit.ZeitJetzt();
    bool erste = true;
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
      d_.fenster.TMC_Meld_aktualisieren(i);
      const Meldung& m = liste[i];
      // POI and way-point records carry negative codes and do not count for the age.
      if (m.EventCode < 1) continue;
      if (erste) MeldungsAlter = 0;
      erste = false;
      if (!m.Received.isValid()) continue;
      const double alter = tage(m.Received, jetzt);
      // Keeps the age of the youngest message, where the 0 set above means none yet: ages of 0.02
      // and 0.01 days leave 0.01.
      if (*MeldungsAlter == 0 || alter < *MeldungsAlter) MeldungsAlter = alter;
    }
    if (lage.S % 5 == 0) d_.fenster.TMC_sortieren();
  } else if (liste.MeldungsAnzahl() == 0 && !lage.eingebettet) {
    d_.fenster.keineMeldungen();
  }
}

bool VerkehrsTakt::faellig(const VerkehrsLage& lage) {
  if (!isSet(d_.settings.EinstCheck, kDownloadAusInternet)) return false;
  const double intervall = einstWert(d_.settings, kDownloadAusInternet) * kMinute;
  const QDateTime jetzt = d_.zeit.ZeitJetzt();
  bool due = false;
  if (lage.tmcAktiv) {
    const double alter = MeldungsAlter.value_or(0);
    const double tageszeit = alter - std::floor(alter);
    // Rounding to whole seconds first keeps 15 minutes at 900 / 60 = 15, where a fraction just
    // below would be cut to 14.
    const auto minuten = static_cast<qint64>(std::llround(tageszeit * 86400)) / 60;
    due = minuten >= einstWert(d_.settings, kDownloadAusInternet) && d_.verkehr.TMCSperreBis < d_.uhr.tickMs();
    // While the messages are young enough and the status is idle, the interval starts anew with
    // each tick.
    if (!due && MeldungsAlter.has_value() && status() == 0) d_.verkehr.TMCLetzterDownload = jetzt;
  }
  const QDateTime& letzter = d_.verkehr.TMCLetzterDownload;
  // Without an earlier download the full interval counts as passed, so the first one is due.
  const double seitLetztem = letzter.isValid() ? tage(letzter, jetzt) : intervall;
  if (seitLetztem >= intervall) due = true;
  // A replay under way is not interrupted on account of old messages before the interval has
  // passed.
  if (status() > 0 && letzter.isValid() && seitLetztem <= intervall) due = false;
  return due;
}

VerkehrsTakt::Start VerkehrsTakt::starten(const VerkehrsLage& lage, bool due) {
  const bool wunsch = status() == kNutzerWunsch;
  // A wish goes ahead at once, a due download only at seconds 0, 20 and 40.
  if (!(wunsch || (lage.sekunde % 20 == 0 && due))) return Start::Keiner;
  const QString server = d_.download.server();
  if (server.isEmpty()) {
    if (wunsch) d_.fenster.command8Titel(d_.texte.text(2, kTextColumn));
    return Start::Gesperrt;
  }
  const bool online = wunsch || !isSet(d_.settings.EinstCheck, kNurOnline) || d_.download.InternetVerbunden();
  if (d_.download.gehalten() || !online) return Start::Gesperrt;

  // Set before the attempt, so a failed start counts for the interval too. Being 50 seconds ahead,
  // it stretches an interval of 15 minutes to 15:50.
  d_.verkehr.TMCLetzterDownload = d_.zeit.ZeitJetzt().addSecs(50);
  // Leaving -5 keeps the next tick from taking the same wish again.
  if (wunsch) status() = kNutzerLaeuft;
  MakerAddresses adressen;
  adressen.MakerServer = server;
  const QString datei = QDir(programmPfad_).filePath(QStringLiteral("Data/TMC/TMCInternet.dat"));
  QDir().mkpath(QFileInfo(datei).path());
  if (!d_.download.starten(adressen.makerUrl(QStringLiteral("/rds/rdsdatas.dat")), datei)) {
    d_.hinweise.Hinweis(QStringLiteral("Internet - Start Daten Download Error"), 3, true, 120);
    d_.fenster.command8Titel(d_.texte.text(2, kTextColumn));
  } else {
    d_.hinweise.Hinweis(QStringLiteral("Internet - Start Daten Download"), 2, true, 120);
    d_.verkehr.SenderNr = 1;
    SenderZeile& erster = d_.verkehr.SenderTabelle[1];
    // 875 stands for 87.5 MHz, the lowest value that fensterZeigen() puts into the title.
    if (erster.frequenz == 0) erster.frequenz = kKeineFrequenz;
    erster.nameZuruecksetzen();
  }
  return Start::Gestartet;
}

void VerkehrsTakt::senderEintraege(int stand) {
  if (!isSet(d_.settings.EinstCheck, kWeiterleiten)) return;
  const QList<QByteArray>& liste = d_.verkehr.InternetTMCListe;
  QByteArray saetze;
  const auto eintrag = [&](int i) { return i < liste.size() ? liste[i] : QByteArray(); };
  // Entries 1 and 2 go out at positions divisible by 5, entries 3 to 6 at the others. This holds
  // in the pause too, where -95 is such a position.
  if (stand % 5 != 0) {
    for (int i = 3; i <= 6; ++i) saetze += eintrag(i);
  } else {
    saetze = eintrag(1) + eintrag(2);
  }
  d_.fenster.tmcEingabe(saetze);
}

void VerkehrsTakt::wiedergabe() {
  int& stand = status();
  const QList<QByteArray>& liste = d_.verkehr.InternetTMCListe;
  if (stand > 0) {
    senderEintraege(stand);
    // A list of 8 entries plays 1 to 3, then 4 to 6, then 7 and turns to the pause; entry 0 is not
    // played.
    for (int n = 0; n < kSaetzeJeTakt; ++n) {
      const QByteArray satz = stand < liste.size() ? liste[stand] : QByteArray();
      if (isSet(d_.settings.EinstCheck, kWeiterleiten)) d_.fenster.tmcEingabe(satz + satz);
      d_.fenster.TMC_Auswerten(satz);
      ++stand;
      if (stand > liste.size() - 1) {
        d_.verkehr.TMCSperreBis = d_.uhr.tickMs();
        stand = kPauseBeginn;
        return;
      }
    }
  } else if (stand < kLeerlaufGrenze) {
    ++stand;
    // Twenty ticks after -100 the next round begins at entry 1. Values from -50 up, such as -5, -3
    // and 0, are not counted on.
    if (stand == kNeustart) stand = 1;
    senderEintraege(stand);
  }
}

void VerkehrsTakt::fensterZeigen(const VerkehrsLage& lage) {
  VerkehrsFenster& fenster = d_.fenster;
  if (!fenster.sichtbar()) {
    if (fenster.miniPoiGezeigt() && !fenster.picListLeer()) fenster.TMC_Meldungen_anzeigen();
    return;
  }
  fenster.TMC_Meldungen_anzeigen();
  const SenderZeile& sender = d_.verkehr.sender();
  if (!lage.eingebettet && sender.frequenz > 874) {
    // The station's name shows once it was received whole.
    const QString name = sender.nameEmpfangen() ? QString::fromLatin1(sender.name) + QLatin1Char(' ') : QString();
    fenster.setzeTitel(fenster.titel() + QStringLiteral(" - ") + name + QLatin1Char('(') +
                       QString::number(sender.frequenz / 10.0) + QStringLiteral(" MHz)  "));
  }
  logo(lage);
  fenster.geschwindigkeitsZeile(lage.fixQualitaet == 0);
}

QString VerkehrsTakt::logoDatei(const QString& name) const {
  return QDir(programmPfad_).filePath(QStringLiteral("Data/RadioPics/") + name + QStringLiteral(".jpg"));
}

void VerkehrsTakt::logo(const VerkehrsLage& lage) {
  // The station's code doubles as a memory of the picture shown. Four characters or none mean that
  // a picture is still to be set; "-" and "X" have another length and skip the block in later
  // ticks.
  QString& code = d_.verkehr.sender().piText;
  if (code.isEmpty() || code.size() == 4) {
    QString datei;
    if (istLogoCode(code)) {
      // The exact code is tried first, then its form with X in second place: D385, then DX85.
      for (const QString& name : {code, code.left(1) + u'X' + code.right(2)}) {
        if (QFileInfo(logoDatei(name)).isFile()) {
          datei = logoDatei(name);
          break;
        }
      }
    }
    if (!datei.isEmpty()) {
      code = QStringLiteral("-");
    } else if (!code.isEmpty()) {
      datei = logoDatei(QStringLiteral("nologo"));
      code = QStringLiteral("-");
    } else {
      datei = logoDatei(QStringLiteral("Search"));
      code = QStringLiteral("X");
    }
    d_.fenster.radioLogo(datei);
  }
  if (lage.S % 40 == 0 && isSet(d_.settings.EinstCheck, kTmcAnSplitter) && lage.virtPortNr < 99 &&
      code == QLatin1String("-")) {
    // An empty code brings the search picture in the next tick unless a new code arrives, and it
    // is one of the conditions on which SenderSaetze::schritt() sets another repeat.
    code.clear();
  }
}

}  // namespace korvian
