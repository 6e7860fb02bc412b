/*
 * Runs the calibration of a picture map from choosing the file to saving the record, and passes
 * file imports on to the import service. bildKalibrieren() copies the picture into the map folder
 * if needed, loads it and hands a private record to the frame; clicks then go to the frame, whose
 * signals come back here to be painted into an image of the map box's size. uebernehmen() saves
 * the record and has the list read again. The record lives in karte_ and the frame only borrows
 * it, so the frame must let go before the record is freed.
 */
#include "main/mapwindow/picture_maps/kalibrier_verwaltung.h"

#include "common/geo/osm_map_descriptor.h"
#include "common/run/debug_log.h"
#include "main/mapwindow/view/kartenbild.h"
#include "main/mapwindow/view/maps_ini.h"
#include "main/shell/notices/notice_sink.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace korvian {
namespace {

constexpr int kKategorieErgebnis = 2;
constexpr int kHinweisSekunden = 120;
constexpr int kTextSpalte = 1;
constexpr int kMenuSpalte = 0;
constexpr int kZeileStop = 51;
constexpr int kZeileStart = 52;
constexpr int kZeileKalibrierung = 74;
constexpr int kZeileKartenansicht = 78;
const QColor kFeldFarbe(0x40, 0x40, 0x40);

}  // namespace

// The services hold references to the view, the picture, the frame and others, which must outlive
// this object. The function members may be empty and are tested before each call.
KalibrierVerwaltung::KalibrierVerwaltung(KalibrierDienste dienste, QObject* parent)
    : QObject(parent), d_(std::move(dienste)) {
  connect(&d_.rahmen, &KalibrierRahmen::zeigen, this, &KalibrierVerwaltung::zeige);
  connect(&d_.rahmen, &KalibrierRahmen::karteZeigen, this, [this] {
    zeigeGanz();
    beschrifteStart(false);
    if (d_.zoomNormalFrei) d_.zoomNormalFrei();
  });
}

QString KalibrierVerwaltung::sprachText(int zeile, int spalte) const {
  return d_.sprachText ? d_.sprachText(zeile, spalte) : QString();
}

KalibMasse KalibrierVerwaltung::masse() const {
  const QImage& bild = d_.kartenbild.bild();
  // Without a size function this is -1 by -1, which the drawing methods treat as empty and skip.
  const QSize feld = d_.feldGroesse ? d_.feldGroesse() : QSize();
  return {static_cast<double>(bild.width()), static_cast<double>(bild.height()), static_cast<double>(feld.width()),
          static_cast<double>(feld.height())};
}

void KalibrierVerwaltung::beschrifteStart(bool punkteKlicken) {
  if (!d_.startBeschriftung) return;
  d_.startBeschriftung(sprachText(punkteKlicken ? kZeileStop : kZeileStart, kMenuSpalte) + QLatin1Char('\n') +
                       sprachText(kZeileKalibrierung, kTextSpalte));
}

void KalibrierVerwaltung::startSchalter() {
  d_.rahmen.show();
  if (!karte_) return;
  const bool punkteKlicken = d_.rahmen.Starten();
  // Without a geographic reference the crosshair read-out shows picture pixels.
  if (punkteKlicken) d_.ansicht.SichtBox.linksOben.lon = 0;
  beschrifteStart(punkteKlicken);
}

void KalibrierVerwaltung::MapPic_Click(QPointF punkt) {
  const int schritt = KalibSchritt();
  // Steps 1 to 4 wait for a click; outside them the click does not belong to the calibration.
  if (!karte_ || schritt <= 0 || schritt >= Kalibrierung::kReview) return;
  d_.rahmen.MapPic_Click(punkt);
}

void KalibrierVerwaltung::uebernehmen() {
  if (!karte_) return;
  if (d_.rahmen.Uebernehmen()) {
    if (d_.titel) d_.titel(QStringLiteral("Map Settings ") + kartenName_ + QStringLiteral(" - OK"));
    // Saved before the list is read again, so that the new list already contains this record.
    MapSave(d_.import.mapsOrdner(), *karte_);
    if (d_.MapsLesen) d_.MapsLesen();
  }
  if (!(d_.refresh && d_.refresh())) d_.rahmen.hide();
}

bool KalibrierVerwaltung::CalMapImport(const QString& pfad) {
  return d_.import.CalMapImport(d_.ansicht.KartenListe, pfad) > 0;
}

bool KalibrierVerwaltung::CalGMIImport(const QString& pfad) {
  return d_.import.CalGMIImport(d_.ansicht.KartenListe, pfad) > 0;
}

// Returns false when the file is no readable picture. True means the file was dealt with here,
// even if copying or loading it failed.
bool KalibrierVerwaltung::bildKalibrieren(const QString& pfad) {
  // A file that is no picture (a Garmin map, a packed or binary extract) is not copied into Maps.
  if (!QImageReader(pfad).canRead()) return false;
  const QString dateiName = QFileInfo(pfad).fileName();
  QString imOrdner = QDir(d_.import.mapsOrdner()).filePath(dateiName);
  // A file of that name already in the map folder is used as it is, without a copy or a notice.
  if (!QFileInfo::exists(imOrdner)) {
    imOrdner = d_.import.insKartenOrdner(pfad);
    d_.notices.Hinweis(QStringLiteral("Mapimport ") + pfad + (imOrdner.isEmpty() ? QStringLiteral(" - Error") : QStringLiteral(" - OK")),
                       kKategorieErgebnis, true, kHinweisSekunden);
    if (imOrdner.isEmpty()) return true;
  }
  kartenName_ = imOrdner;
  // The picture's record, found by its file name, or a new one.
  auto karte = std::make_unique<KartenRecord>();
  bool bekannt = false;
  for (int i = 2; i <= d_.ansicht.KartenListe.anzahl(); ++i) {
    // Folder and case are ignored, so "C:/a/Plan.png" finds an entry ending in "plan.png". The
    // first match wins, and it is copied, so the list entry stays unchanged while the user
    // calibrates.
    if (QFileInfo(d_.ansicht.KartenListe[i].Datei).fileName().compare(dateiName, Qt::CaseInsensitive) == 0) {
      *karte = d_.ansicht.KartenListe[i];
      bekannt = true;
      break;
    }
  }
  if (!bekannt) {
    karte->Name = kartenName(imOrdner);
    karte->Datei = imOrdner;
    // Listed under its name until the user types an alias.
    karte->MapAlias = neuerAlias(d_.ansicht.KartenListe, 1, karte->Name);
  }
  d_.kartenbild.ladeKartenbild(d_.ansicht, imOrdner);
  if (d_.kartenbild.bild().isNull()) return true;
  // Taken over only once the picture has loaded. This frees the previous record while the frame
  // may still point to it; beenden() below drops that pointer, so nothing that uses the frame may
  // come in between.
  karte_ = std::move(karte);
  d_.ansicht.ZoomWert = 0;
  d_.ansicht.ZoomStufe = 1;
  d_.rahmen.beenden();
  // Needs the new picture to be loaded, because masse() takes the picture size from it.
  d_.rahmen.bearbeite(karte_.get(), masse());
  d_.rahmen.show();
  // A picture with a record goes straight to review and is shown whole; a new one starts with the
  // click for point 1.
  if (bekannt) {
    d_.rahmen.pruefen();
    beschrifteStart(false);
    zeigeGanz();
    return true;
  }
  if (d_.titel) d_.titel(sprachText(kZeileKartenansicht, kTextSpalte) + QStringLiteral(" / set Calibration-Points"));
  startSchalter();
  return true;
}

void KalibrierVerwaltung::OSMMapsSave(const QString& pfad) {
  // The qualifier is needed: inside the class the plain name finds this method and not the free
  // function. An empty result means failure, which is logged as 1 and leaves the list unread.
  const QString zeile = korvian::OSMMapsSave(d_.osmOrdner, pfad, d_.heute ? d_.heute() : QDate::currentDate());
  if (d_.log.DebugModus()) {
    d_.log.DebugAusgabe(QString(), QStringLiteral("Maps OSM Save (Error: %1)").arg(zeile.isEmpty() ? 1 : 0));
  }
  if (!zeile.isEmpty() && d_.OSMMapsRead) d_.OSMMapsRead();
}

void KalibrierVerwaltung::beenden() {
  // First the frame gives up its pointer, then the record is freed.
  d_.rahmen.beenden();
  d_.rahmen.hide();
  karte_.reset();
  angezeigt_ = QImage();
}

void KalibrierVerwaltung::zeige(const KalibAnsicht& ansicht, bool mitMarke) {
  const QSize feld = d_.feldGroesse ? d_.feldGroesse() : QSize();
  if (feld.isEmpty()) return;
  QImage bild(feld, QImage::Format_ARGB32_Premultiplied);
  bild.fill(kFeldFarbe);
  QPainter maler(&bild);
  zeichneKalibrierAnsicht(maler, d_.kartenbild.bild(), ansicht, mitMarke);
  // The painter ends before the image is copied, because QImage makes a deep copy of an image that
  // is still being painted on.
  maler.end();
  angezeigt_ = bild;
  if (d_.zeigeBild) d_.zeigeBild(bild);
}

void KalibrierVerwaltung::zeigeGanz() {
  const QSize feld = d_.feldGroesse ? d_.feldGroesse() : QSize();
  const QImage& karte = d_.kartenbild.bild();
  if (feld.isEmpty() || karte.isNull()) return;
  QImage bild(feld, QImage::Format_ARGB32_Premultiplied);
  bild.fill(kFeldFarbe);
  QPainter maler(&bild);
  maler.setRenderHint(QPainter::SmoothPixmapTransform);
  // The larger reduction decides: a picture of 1000 by 800 in a box of 400 by 300 becomes 375 by
  // 300, placed at the top left, and the 25 columns on the right keep the fill colour.
  const QSize ganz = karte.size().scaled(feld, Qt::KeepAspectRatio);
  maler.drawImage(QRect(QPoint(0, 0), ganz), karte);
  maler.end();
  angezeigt_ = bild;
  if (d_.zeigeBild) d_.zeigeBild(bild);
}

}  // namespace korvian
