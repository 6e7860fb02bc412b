/*
 * Reports the position to a tracking server, either directly or through a log file that is sent in
 * batches. The work timer decides when GPS_Tracking runs; that method stores the position or
 * builds a request, hands it to the download service and leaves the verdict to
 * EventDownload2_InetDownload. Rows leave the log only after the server has answered OK, and the
 * batch kept in gesendet_ says which rows those are. Row 0 of the value settings holds the
 * run-time counters that link one call with the next.
 */
#include "main/app/housekeeping/live_tracking.h"

#include "common/run/clock.h"
#include "common/vb/vb_format.h"
#include "download/secure_address.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/app/housekeeping/housekeeping_settings.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/languages/text_templates.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace korvian {
namespace {

constexpr int kNurOnline = 145;
constexpr int kOffline = 155;
constexpr int kAutoUpload = 156;
constexpr int kUser = 256;
constexpr int kRestMarke = 256;  // row 0: "1" while more than the batch plus 3 values wait
constexpr int kPasswort = 257;
// Row 1 holds the interval in seconds, row 0 the tick time in ms of the last timed report.
constexpr int kIntervall = 258;
// Row 1 holds the number of rows from which an automatic upload starts, row 0 the number of rows
// now waiting.
constexpr int kWerte = 260;
constexpr int kStapelGroesse = 20;
constexpr int kZielTracking = 2;

// Keeps characters such as & or ; in a value from being read as part of the query: & becomes %26.
QString kodiert(const QString& wert) { return QString::fromLatin1(QUrl::toPercentEncoding(wert)); }

// A file that cannot be opened gives an empty list, the same as an empty file.
QStringList zeilenLesen(const QString& pfad) {
  QFile file(pfad);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList zeilen;
  while (!file.atEnd()) {
    QString zeile = QString::fromUtf8(file.readLine());
    while (zeile.endsWith(u'\n') || zeile.endsWith(u'\r')) zeile.chop(1);
    zeilen.append(zeile);
  }
  return zeilen;
}

// The new content replaces the old file only at commit; if writing fails before that, the old rows
// are still there.
bool zeilenSchreiben(const QString& pfad, const QStringList& zeilen) {
  QSaveFile file(pfad);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& zeile : zeilen) file.write((zeile + QStringLiteral("\r\n")).toUtf8());
  return file.commit();
}

void laufzeitWert(SettingsArrays& settings, int nummer, const QString& text) {
  // The row may be shorter than the number asked for, so it is filled with empty texts first.
  QStringList& zeile = settings.EinstWerte[0];
  while (zeile.size() <= nummer) zeile.append(QString());
  zeile[nummer] = text;
}

}  // namespace

QString LiveTracking::datei(const QString& name) const { return QDir(programmPfad_).filePath(name); }

// Gives an empty text when the address may not be used; callers take that as "no server". https is
// accepted for any host, plain http only for the loopback host, since user and password travel in
// the query. Slashes at the end go because the paths added later begin with one.
QString LiveTracking::basisAdresse() const {
  QString server = d_.fenster.trackingServer().trimmed();
  const QUrl url(server);
  const QString schema = url.scheme().toLower();
  const bool erlaubt = !url.host().isEmpty() &&
                       (schema == QLatin1String("https") || (schema == QLatin1String("http") && isLoopbackHost(url.host())));
  if (!erlaubt) return {};
  while (server.endsWith(u'/')) server.chop(1);
  return server;
}

QString LiveTracking::konto() const {
  return QStringLiteral("UserID=") + kodiert(einstText(d_.settings, kUser)) + QStringLiteral("&PWD=") +
         kodiert(einstText(d_.settings, kPasswort));
}

void LiveTracking::fehler(const QString& zusatz) {
  d_.hinweise.Hinweis(d_.vorlagen.texts().text(49, 2) + zusatz, 3, true, 120);
}

// Returns true when sending has to stop. The notice comes once; GPS_Tracking arms it again when
// tracking is switched on.
bool LiveTracking::ohneServerMelden() {
  if (!basisAdresse().isEmpty()) return false;
  if (!ohneServerGemeldet_) fehler(QStringLiteral(" (no connect)"));
  ohneServerGemeldet_ = true;
  return true;
}

void LiveTracking::WorkTimer_Timer(const TrackingLage& lage) {
  const double intervall = einstWert(d_.settings, kIntervall);
  if (intervall > 0 && d_.fenster.trackingAktiv() && lage.FixQualitaet > 0) {
    const qint64 jetzt = d_.uhr.tickMs();
    // A missing start time counts as 0, so the first report is normally due at once.
    if ((jetzt - Val(einstText(d_.settings, kIntervall, 0))) / 1000 > intervall) {
      // Stored before the playback check, so a log played back uses up the interval without
      // reporting.
      laufzeitWert(d_.settings, kIntervall, QString::number(jetzt));
      if (!lage.logWiedergabe) GPS_Tracking(lage, false, false);
    }
  } else if (einstText(d_.settings, kRestMarke, 0) == QLatin1String("1") && isSet(d_.settings.EinstCheck, kOffline) &&
             d_.zeit.ZeitJetzt().time().second() % 10 == 0 && d_.fenster.InternetVerbunden()) {
    GPS_Tracking(lage, false, true);
  }
}

void LiveTracking::zeileAnhaengen(const GpsFix& fix, const QString& breite, const QString& laenge) {
  const QDateTime jetzt = d_.zeit.ZeitJetzt();
  // The column order has to match the keys in stapelAnfrage: date, time, longitude, latitude,
  // speed, height.
  const QString zeile = QStringList{Format(jetzt, QStringLiteral("yyyy-mm-dd")), Format(jetzt, QStringLiteral("hh:nn:ss")),
                                    laenge, breite, QString::number(fix.Geschwindigkeit), QString::number(fix.Hoehe)}
                            .join(u';');
  QDir().mkpath(datei(QStringLiteral("Log")));
  QFile file(datei(QStringLiteral("Log/Tracking.csv")));
  if (file.open(QIODevice::Append)) file.write((zeile + QStringLiteral("\r\n")).toUtf8());
}

LiveTracking::Stapel LiveTracking::stapelLesen() {
  Stapel stapel;
  QStringList rest;
  const QStringList zeilen = zeilenLesen(datei(QStringLiteral("Log/Tracking.csv")));
  gesendet_.clear();
  for (const QString& zeile : zeilen) {
    if (stapel.n < kStapelGroesse) {
      const QStringList felder = zeile.split(u';');
      // Missing fields become empty texts, so the six lists keep the same length and entry i
      // belongs to row i in each.
      for (int k = 0; k < 6; ++k) stapel.felder[static_cast<std::size_t>(k)].append(k < felder.size() ? felder[k] : QString());
      gesendet_.append(zeile);
      ++stapel.n;
    } else {
      rest.append(zeile);
    }
  }
  zeilenSchreiben(datei(QStringLiteral("Log/Tracking.trk")), rest);
  stapel.gelesen = static_cast<int>(zeilen.size());
  // Replaces the running count by the number of rows really found.
  laufzeitWert(d_.settings, kWerte, QString::number(stapel.gelesen));
  return stapel;
}

QString LiveTracking::einzelAnfrage(const QString& breite, const QString& laenge, const GpsFix& fix) const {
  return basisAdresse() + QStringLiteral("/tracking/tracking.php?") + konto() + QStringLiteral("&Lat=") + kodiert(breite) +
         QStringLiteral("&Lon=") + kodiert(laenge) + QStringLiteral("&Speed=") +
         kodiert(QString::number(fix.Geschwindigkeit)) + QStringLiteral("&Height=") + kodiert(QString::number(fix.Hoehe));
}

QString LiveTracking::stapelAnfrage(const Stapel& stapel) const {
  static constexpr std::array<const char*, 6> kSchluessel = {"&CDate=", "&CTime=", "&Lon=", "&Lat=", "&Speed=", "&Height="};
  QString url = basisAdresse() + QStringLiteral("/tracking/trackingmore.php?") + konto() + QStringLiteral("&Anzahl=") +
                QString::number(stapel.n + 1);
  for (int k = 0; k < 6; ++k) {
    QString liste;
    // Each list ends with a semicolon. Three rows split into four pieces, the last one empty, and
    // Anzahl is then 4.
    for (const QString& wert : stapel.felder[static_cast<std::size_t>(k)]) liste += wert + u';';
    url += QLatin1String(kSchluessel[static_cast<std::size_t>(k)]) + kodiert(liste);
  }
  return url;
}

void LiveTracking::GPS_Tracking(const TrackingLage& lage, bool ForceUpload, bool ForceDownload) {
  const bool aktiv = d_.fenster.trackingAktiv();
  // Switching tracking on allows the missing-server notice once more.
  if (aktiv && !warAktiv_) ohneServerGemeldet_ = false;
  warAktiv_ = aktiv;
  SettingsArrays& settings = d_.settings;
  const bool offline = isSet(settings.EinstCheck, kOffline);
  const QString csv = datei(QStringLiteral("Log/Tracking.csv"));
  const GpsFix& fix = lage.fix;
  bool faellig = false;
  QString breite;
  QString laenge;
  if (fix.Breite != 0 && fix.Laenge != 0 && lage.FixQualitaet > 0) {
    breite = CStr(fix.Breite);
    laenge = CStr(fix.Laenge);
    if (offline) {
      zeileAnhaengen(fix, breite, laenge);
      const QString zaehler = einstText(settings, kWerte, 0);
      // An empty counter means the log has not been counted since the program started. The call is
      // then made due, so that stapelLesen counts the rows.
      if (!zaehler.isEmpty()) {
        laufzeitWert(settings, kWerte, QString::number(Val(zaehler) + 1));
      } else {
        faellig = true;
      }
    } else {
      faellig = true;
    }
  } else if (offline && QFile::exists(csv)) {
    // Without a fix there is nothing to add, but rows already stored can still go out.
    faellig = true;
  } else {
    fehler(QStringLiteral(" (No Fix)"));
    // Neither a position nor a log: even a forced upload would have nothing to send.
    ForceUpload = false;
  }
  // With a limit of 10, the 11th waiting row makes the upload due.
  if (einstWert(settings, kWerte) < Val(einstText(settings, kWerte, 0)) && isSet(settings.EinstCheck, kAutoUpload)) {
    faellig = true;
  }
  if (!ForceUpload && !(aktiv && faellig)) return;
  // Stops without a notice; rows already in the log stay there for a later call.
  if (isSet(settings.EinstCheck, kNurOnline) && !ForceUpload && !ForceDownload && !d_.fenster.InternetVerbunden()) return;
  if (einstText(settings, kUser).isEmpty()) return fehler(QStringLiteral(" (No User)"));
  if (ohneServerMelden()) return;

  Stapel stapel;
  // Forgets an earlier batch that was never confirmed, so the answer to this request cannot delete
  // its rows.
  gesendet_.clear();
  if (offline && QFile::exists(csv)) {
    stapel = stapelLesen();
    if (isSet(settings.EinstCheck, kAutoUpload) && !ForceUpload) {
      // Decides again with the rows really read, as the counter may differ from the file: with a
      // limit of 10, 12 rows are due and 7 are not.
      faellig = stapel.gelesen > 0 && stapel.gelesen >= einstWert(settings, kWerte);
    }
  }
  QString url;
  if (faellig && offline && stapel.n > 0) {
    url = stapelAnfrage(stapel);
    // With a batch of 20, 24 rows set the mark because 24 is more than 23; 23 rows do not.
    laufzeitWert(settings, kRestMarke, stapel.gelesen > stapel.n + 3 ? QStringLiteral("1") : QStringLiteral("0"));
  } else {
    // This request carries the current position and no log rows, so its OK must not remove any.
    gesendet_.clear();
    url = einzelAnfrage(breite, laenge, fix);
  }

  const QString antwort = datei(QStringLiteral("Data/Answer2.tmp"));
  QDir().mkpath(datei(QStringLiteral("Data")));
  bool uebergeben = false;
  if (ForceDownload) {
    uebergeben = d_.transfers.InternetDownload(url, antwort, false, kZielTracking);
    // Here the return value itself is turned into the result code, 1 or 2, and handled at once.
    if (stapel.n > 0) EventDownload2_InetDownload(uebergeben ? 1 : 2, kZielTracking);
  } else {
    // Bound before the start, so that the result finds its handler. The handler uses this object,
    // which has to live until the slot is released.
    d_.transfers.bindEventDownload(DownloadSlot::EventDownload2, [this](quint8 ergebnis, qint16 ziel) {
      EventDownload2_InetDownload(ergebnis, ziel);
    });
    uebergeben = d_.transfers.InternetDownload(url, antwort, true, kZielTracking);
  }
  if (uebergeben) {
    d_.hinweise.Hinweis(d_.vorlagen.texts().text(47, 2), 2, true, 120);
  } else {
    fehler(d_.fenster.InternetVerbunden() ? QStringLiteral(" (DLL)") : QStringLiteral(" (no connect)"));
  }
}

void LiveTracking::gesendeteEntfernen() {
  const QString csv = datei(QStringLiteral("Log/Tracking.csv"));
  QFile::remove(datei(QStringLiteral("Log/Tracking.trk")));
  const QStringList zeilen = zeilenLesen(csv);
  // Rows may have been added while the request ran; they stand behind the batch. From 25 rows with
  // 20 sent and 2 added, 7 remain. If the file no longer begins with the batch, nothing is
  // deleted.
  if (gesendet_.isEmpty() || zeilen.mid(0, gesendet_.size()) != gesendet_) return;
  const QStringList rest = zeilen.mid(gesendet_.size());
  if (rest.isEmpty()) {
    // An empty log is removed because GPS_Tracking takes the mere existence of the file as rows to
    // send.
    QFile::remove(csv);
  } else {
    zeilenSchreiben(csv, rest);
  }
  gesendet_.clear();
}

// Result 1 means the transfer ended, 2 that it failed. A finished transfer is not yet a success:
// the first line of the answer has to contain OK.
void LiveTracking::EventDownload2_InetDownload(quint8 Ergebnis, int Ziel) {
  const LanguageTexts& texte = d_.vorlagen.texts();
  if (Ergebnis == 1 && Ziel == kZielTracking) {
    d_.fenster.pause(100);
    const QString antwort = datei(QStringLiteral("Data/Answer2.tmp"));
    if (QFile::exists(antwort)) {
      const QStringList zeilen = zeilenLesen(antwort);
      const QString zeile = zeilen.isEmpty() ? QString() : zeilen.first();
      if (zeile.contains(QLatin1String("OK"))) {
        QString text = texte.text(48, 2) + QStringLiteral(" - ") + Format(d_.zeit.ZeitJetzt(), QStringLiteral("hh:nn:ss"));
        if (zeile.contains(QLatin1String("Info:"))) text += QStringLiteral("\r\n") + zeile.mid(3);
        d_.hinweise.Hinweis(text, 2, true, 120);
        // Without OK this is not reached, so the rows stay and go out again with a later batch.
        if (isSet(d_.settings.EinstCheck, kOffline)) gesendeteEntfernen();
      } else {
        d_.hinweise.Hinweis(texte.text(49, 2) + QStringLiteral(" - ") + zeile, 3, true, 120);
      }
      // Otherwise a later transfer that writes no answer would be judged by this old one.
      QFile::remove(antwort);
    } else {
      fehler(QStringLiteral(" (No Responce)"));
    }
  } else if (Ergebnis == 2) {
    const WebDownloadApi* objekt = d_.transfers.heldObject(DownloadSlot::EventDownload2);
    QString fehlertext = objekt != nullptr ? objekt->ErrorTxt() : QString();
    const QString passwort = einstText(d_.settings, kPasswort);
    // Replacing an empty text would put the stars between all characters.
    if (!passwort.isEmpty()) {
      // The encoded form goes first. For the password % the address holds %25, and replacing the
      // plain form first would leave "***25".
      fehlertext.replace(kodiert(passwort), QStringLiteral("***")).replace(passwort, QStringLiteral("***"));
    }
    if (Ziel == kZielTracking) fehler(QStringLiteral(" (Online?)"));
    d_.fenster.debug(QStringLiteral("EXTERN Internetmodul: %1 / %2").arg(Ziel).arg(fehlertext));
  }
  // Runs for every result, and only after the error text has been read from the held object.
  d_.transfers.releaseEventDownload(DownloadSlot::EventDownload2);
}

}  // namespace korvian
