/*
 * Prepares an outside tile tool, starts it and hands the maps it leaves to the importer. The path
 * found by werkzeugPfad goes into one of two runs, which write the tool's input files before the
 * start and then let the notice form hold the flow until the user continues or cancels. That
 * answer decides between import and cancel, and the run returns the matching caption. The window,
 * the importer and the prefix are held by reference, so they must outlive the object.
 */
#include "main/mapwindow/downloads/kachel_werkzeug_lauf.h"

#include "main/mapwindow/downloads/kachel_werkzeuge.h"
#include "platform/session/program_start.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include <cmath>

namespace korvian {
namespace {

const QString kProgrammSchluessel = QStringLiteral("Software\\Korvian\\Programm");
const QString kUnbekannt = QStringLiteral("X");
constexpr double kMcGroessteSpanne = 500000;  // 5 degrees
constexpr int kMcBild = 2000;
constexpr auto kFehler = "Map import - Error";

const QString& wertName(KachelWerkzeug w) {
  return w == KachelWerkzeug::MobileAtlas ? KachelWerkzeugLauf::kWertMobileAtlas
                                          : KachelWerkzeugLauf::kWertMapCalibrator;
}

// The texts mark their line breaks with "µ": "Karteµladen" is shown as two lines.
QString zeilenumbrueche(QString text) { return text.replace(QStringLiteral("µ"), QStringLiteral("\n")); }

// Removes the folder's files and the folder, without descending further.
void ordnerLeeren(const QString& pfad) {
  QDir ordner(pfad);
  for (const QString& name : ordner.entryList(QDir::Files | QDir::Hidden)) ordner.remove(name);
  // rmdir takes away empty folders only, so a folder that still holds a subfolder stays.
  QDir().rmdir(pfad);
}

}  // namespace

KachelWerkzeugLauf::KachelWerkzeugLauf(QString programmOrdner, KachelWerkzeugFenster& fenster,
                                       const KartenImport& import, const wine::WinePrefix& prefix)
    : programmOrdner_(std::move(programmOrdner)), fenster_(fenster), import_(import), prefix_(prefix) {}

QString KachelWerkzeugLauf::mapsOrdner() const { return QDir(programmOrdner_).filePath(QStringLiteral("Maps")); }

QString KachelWerkzeugLauf::werkzeugPfad(KachelWerkzeug werkzeug) const {
  const QString gespeichert = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgrammSchluessel,
                                                    wertName(werkzeug), kUnbekannt);
  // A stored path takes precedence: when its file is gone the answer is empty, and the usual
  // install places are not tried.
  if (gespeichert != kUnbekannt) return QFileInfo(gespeichert).isFile() ? gespeichert : QString();
  const QString vermutet =
      werkzeug == KachelWerkzeug::MobileAtlas
          ? QDir(programmOrdner_).filePath(QStringLiteral("MobileAtlas/MobileAtlas.exe"))
          : prefix_.linuxPfad(QStringLiteral("C:\\Program Files\\Map Calibrator\\MapCalibrator.exe"));
  // Nothing is stored on a miss, so a tool installed later is found by the next call.
  if (vermutet.isEmpty() || !QFileInfo(vermutet).isFile()) return {};
  werkzeugMerken(werkzeug, vermutet);
  return vermutet;
}

void KachelWerkzeugLauf::werkzeugMerken(KachelWerkzeug werkzeug, const QString& pfad) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgrammSchluessel, wertName(werkzeug), pfad);
}

bool KachelWerkzeugLauf::starte(const QString& pfad) const {
  if (pfad.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive)) {
    return SystemAPI::ProgrammStarten(QStringLiteral("java"), {QStringLiteral("-jar"), pfad}) ==
           SystemAPI::StartErgebnis::Gestartet;
  }
  // An ".exe" for which the prefix has no Windows path falls through to the direct start below.
  const QString windows = prefix_.windowsPfad(pfad);
  if (pfad.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && !windows.isEmpty()) {
    return wine::wineStarten(prefix_, windows);
  }
  return SystemAPI::ProgrammStarten(pfad) == SystemAPI::StartErgebnis::Gestartet;
}

QString KachelWerkzeugLauf::mobileAtlas(const QString& pfad, const SichtBoxRec& box, QSize bildschirm,
                                        const QDateTime& jetzt, const QString& hinweisText,
                                        KartenRecordListe& karten) const {
  const QString ordner = QFileInfo(pfad).absolutePath();
  const QString atlas = mobacAtlasName(jetzt, QStringLiteral("Korvian"));
  QString titel = QString::fromLatin1(kFehler);
  // Must come before mobacEinstellungen, which reads the user's values from settings.org, the name
  // the file gets here.
  mobacEigeneBehalten(ordner);
  const MobacEinstellungen e = mobacEinstellungen(ordner, box, bildschirm);
  // When the preparation fails the tool does not start; the caption stays at the error and the
  // clean-up below still runs.
  if (mobacVorbereiten(ordner, e, atlas)) {
    starte(pfad);
    if (fenster_.hinweis(QStringLiteral("Download OpenStreetMaps"), zeilenumbrueche(hinweisText))) {
      QString atlasOrdner;
      QStringList dateien = mobacKarten(e, atlas, &atlasOrdner);
      // The folder stays empty when no atlas of this run's name was found; then the user picks a
      // map. An atlas without maps does not ask: the list stays empty and the run ends with the
      // error caption.
      if (atlasOrdner.isEmpty()) {
        const QString gewaehlt = fenster_.mapDateiWaehlen(QDir(e.ausgabeOrdner).filePath(QStringLiteral("*.map")));
        if (!gewaehlt.isEmpty()) dateien = {gewaehlt};
      }
      bool letzteGut = false;
      for (const QString& datei : dateien) letzteGut = import_.CalMapImport(karten, datei) > 0;
      // A map picked by hand leaves atlasOrdner empty, so nothing is deleted around it. Otherwise
      // the element folder goes first, because the atlas folder must be empty for rmdir.
      if (letzteGut && !atlasOrdner.isEmpty()) {
        ordnerLeeren(QDir(atlasOrdner).filePath(e.elementName));
        QDir().rmdir(atlasOrdner);
      }
      if (letzteGut) titel = QStringLiteral("Map import from MobileAtlas - OK");
    } else {
      titel = QStringLiteral("Map import - Cancel");
    }
  }
  // Reached after success, cancel and error alike, so that the user's own settings return each
  // time.
  mobacAufraeumen(ordner);
  return titel;
}

QString KachelWerkzeugLauf::mapCalibrator(const QString& pfad, const SichtBoxRec& box, double zoomWert,
                                          const QString& hinweisVorlage, const QString& aktuellerName,
                                          KartenRecordListe& karten) const {
  const QString ordner = QFileInfo(pfad).absolutePath();
  // Searched with a name filter instead of a plain existence check, so that "Config.ini" is found
  // on a file system that tells the letter cases apart.
  if (QDir(ordner).entryList({QStringLiteral("config.ini")}, QDir::Files).isEmpty()) {
    fenster_.meldung(QStringLiteral("Please start MapCalibrator the first time and try again."));
    return {};
  }
  // The box counts in 1/100000 degree, so a width of exactly 5 degrees (500000) is already
  // refused. Written as a negated "less than", the test would refuse a NaN as well.
  if (!(std::abs(box.rechtsUnten.lon - box.linksOben.lon) < kMcGroessteSpanne)) {
    fenster_.zuGross();
    return {};
  }
  const QString basis = mcBasisname(box, zoomWert);
  const QDir maps(mapsOrdner());
  maps.mkpath(QStringLiteral("."));
  // Calibration and picture share the base name; the calibration names the picture in its second
  // line.
  const QString gmi = maps.filePath(basis + QStringLiteral(".gmi"));
  const QString bild = maps.filePath(basis + QStringLiteral(".jpg"));
  QFile gmiDatei(gmi);
  if (gmiDatei.open(QIODevice::WriteOnly | QIODevice::Truncate)) gmiDatei.write(mcGmi(basis, box));
  gmiDatei.close();
  const QString windowsBild = prefix_.windowsPfad(bild);
  // The tool gets the picture's Windows path where the prefix has one, else the plain path.
  mcConfigSchreiben(ordner, windowsBild.isEmpty() ? bild : windowsBild);
  const QString text = zeilenumbrueche(QString(hinweisVorlage).replace(QStringLiteral("#1"), basis));
  // A picture already there is kept. Quality 0 makes the placeholder file small.
  if (!QFile::exists(bild)) mcPlatzhalter(text).save(bild, "JPG", 0);
  if (aktuellerName == basis) fenster_.bildFreigeben(basis);
  starte(pfad);
  fenster_.zwischenablage(basis + QStringLiteral(".jpg"));
  if (!fenster_.hinweis(QStringLiteral("Download/Import"), text)) {
    QFile::remove(gmi);
    QFile::remove(bild);
    return QStringLiteral("Map import - Cancel");
  }
  // The import starts from the calibration file, so it must still be there when the user
  // continues.
  return import_.CalGMIImport(karten, gmi) > 0 ? QStringLiteral("Map import from MapCalibrator - OK")
                                                : QString::fromLatin1(kFehler);
}

QImage mcPlatzhalter(const QString& text) {
  QImage bild(kMcBild, kMcBild, QImage::Format_ARGB32);
  bild.fill(Qt::transparent);
  QPainter maler(&bild);
  QFont schrift(QStringLiteral("Arial"), 14, QFont::Bold);
  maler.setFont(schrift);
  // The text is measured first, so that the red box fits it. It starts at 800, 900, with 1200 x
  // 1100 pixels left for it.
  const QRect feld = maler.boundingRect(QRect(800, 900, kMcBild - 800, kMcBild - 900), Qt::AlignLeft | Qt::AlignTop, text);
  maler.fillRect(feld, Qt::red);
  maler.drawText(feld, Qt::AlignLeft | Qt::AlignTop, text);
  return bild;
}

}  // namespace korvian
