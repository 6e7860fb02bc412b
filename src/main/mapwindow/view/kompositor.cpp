/*
 * Draws the map window in two stages, a base map and then a picture with the moving overlays. A
 * redraw enters through ShowKarte, which lets one run at a time; zeichne then picks the map and
 * checks the signature and centre against the last build. When either has changed, the visible
 * area is set first and the base map built from it: picture, vector layers, then TrackMore and
 * Meldungen. The data box filled in by the vector layers decides whether the built-in map has to
 * help out. Layers run as guarded steps, so a failing one leaves the others to draw.
 */
#include "main/mapwindow/view/kompositor.h"

#include "common/geo/distance.h"
#include "common/run/debug_log.h"
#include "common/run/step_runner.h"
#include "main/mapwindow/view/kartenbild.h"

#include <QPen>

#include <cmath>

namespace korvian {
namespace {

const QColor kHintergrund(230, 230, 230);
constexpr double kVerschiebungsGrenze = 0.012;  // 12 % of the window, as 10 x shift x scale
constexpr double kDeckungsRand = 100;           // 1/100000 degree

QString mitTag(const char* quelle, const QString& tag) {
  return QLatin1String(quelle) + QStringLiteral(" / ") + tag;
}

}  // namespace

void Kompositor::ShowKarte(float kx, float ky, bool letMap, bool info) {
  if (zeichnet_) return;
  zeichnet_ = true;
  zeichne(kx, ky, letMap, info);
  zeichnet_ = false;
  if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / End Map View"));
  // Comes after the flag is cleared, so that nachher sees Zeichnet() false and can itself start a
  // redraw.
  if (entladenAngefordert_) gibFrei();
}

// The callback is stored before anything else because gibFrei may run at once. A second request
// during the same redraw replaces the nachher of the first.
void Kompositor::entladen(std::function<void()> nachher) {
  nachEntladen_ = std::move(nachher);
  entladenAngefordert_ = true;
  if (!zeichnet_) gibFrei();
}

void Kompositor::gibFrei() {
  entladenAngefordert_ = false;
  basiskarte_ = QImage();
  fensterBild_ = QImage();
  // Without a signature the next redraw builds a new base map instead of copying the picture just
  // freed.
  signatur_.reset();
  // The member is emptied before the call, so a nachher that calls entladen again does not lose
  // its new callback.
  if (auto nachher = std::exchange(nachEntladen_, {})) nachher();
}

void Kompositor::gefangen(const std::function<void()>& schritt) const {
  StepRunner runner;
  if (!runner.run(schritt)) {
    // Always logged, debug mode or not.
    log_.DebugAusgabe(QString(), QStringLiteral("Err: ") + QString::number(runner.lastError()) +
                                     QStringLiteral(" / End Map View"));
  }
}

bool Kompositor::mitteVerschoben(float kx, float ky) const {
  const KartenAnsicht& a = ansicht_;
  const auto weit = [&](double grad, double mitte, float feld) {
    // The centre is kept in 1/100000 degree, hence the division. A shift of 0.003 degree at
    // ZoomWert 250 in a window 400 wide gives 7.5 / 400 = 0.01875, which is over the limit. With
    // ZoomWert 0 the product is 0, so the whole-picture view does not count as shifted.
    return feld != 0 && 10 * std::abs(grad - mitte / 100000) * a.ZoomWert / feld > kVerschiebungsGrenze;
  };
  return weit(kx, a.SichtBox.mitte.lon, a.FeldBreite) || weit(ky, a.SichtBox.mitte.lat, a.FeldHoehe);
}

// Works out which part of the picture is seen, in picture pixels, and the margin left free in the
// window. ZoomWert 0 means the whole picture, centred by RandX and RandY; otherwise the part is
// centred on mitte and fills the window without a margin.
void Kompositor::setzeSichtbereich(BildPunkt mitte) {
  KartenAnsicht& a = ansicht_;
  if (a.ZoomWert == 0) {
    a.RandX = static_cast<qint32>(std::nearbyint((a.FeldBreite - a.BildFaktor * a.BildBreite) / 2));
    a.RandY = (a.FeldHoehe - a.BildHoehe * a.BildFaktor) / 2;
    a.SichtBreite = a.BildBreite;
    a.SichtHoehe = a.BildHoehe;
    a.SichtX = a.SichtY = 0;
    return;
  }
  // Window pixels per picture pixel: ZoomWert 250 on a map with 125 pixels per 1/100 degree gives
  // 2, so a window 400 wide shows 200 picture pixels, or 80 with Check3D.
  const double k = a.ZoomWert / a.aktuelleKarte().PixelProHundertstel;
  const double f = lage.Check3D ? 2.5 : 1;
  a.SichtBreite = static_cast<float>(a.FeldBreite / (f * k));
  a.SichtHoehe = static_cast<float>(a.FeldHoehe / k);
  a.RandX = 0;
  a.RandY = 0;
  a.SichtX = mitte.x - a.SichtBreite / 2;
  a.SichtY = mitte.y - a.SichtHoehe / 2;
}

void Kompositor::zeichneBild(QPainter& maler) {
  const KartenAnsicht& a = ansicht_;
  const QImage& bild = kartenbild_.bild();
  // Records 0 and 1 have no picture drawn for them, and a visible part of 3 pixels or less is
  // skipped.
  if (a.AktKarte <= 1 || a.SichtBreite <= 3 || bild.isNull()) return;
  const QRectF quelle(a.SichtX, a.SichtY, a.SichtBreite, a.SichtHoehe);
  const QRectF ziel(a.RandX, a.RandY, a.FeldBreite - 2.0 * a.RandX, a.FeldHoehe - 2.0 * a.RandY);
  if (!a.drehen) {
    maler.drawImage(ziel, bild, quelle);
    return;
  }
  // Turned about the window centre, with a border so the turned picture covers the corners.
  const double r = std::max(a.FeldBreite, a.FeldHoehe) / 3.0;
  // The border r is in window pixels and the source rectangle in picture pixels, so dividing by k
  // widens both by the same stretch and keeps the scale. In a 400 x 300 window r is 133; half the
  // height plus r is 283, more than the 250 from the centre to a corner.
  const double k = a.ZoomWert == 0 ? a.BildFaktor : a.ZoomWert / a.aktuelleKarte().PixelProHundertstel;
  maler.save();
  maler.translate(a.FeldBreite / 2.0, a.FeldHoehe / 2.0);
  // QPainter turns clockwise, so a course of 90 gives 270 and brings the right-hand side of the
  // picture to the top.
  maler.rotate(360 - lage.kurs);
  maler.translate(-a.FeldBreite / 2.0, -a.FeldHoehe / 2.0);
  maler.drawImage(ziel.adjusted(-r, -r, r, r), bild, quelle.adjusted(-r / k, -r / k, r / k, r / k));
  maler.restore();
}

// Asks the servers' layers in order of preference, notes the source in LabelDaten, KartenQuelle
// and cacheTag, and falls back on the built-in layers when the data box does not cover the view.
void Kompositor::vektorkarte(KartenMalKontext& kontext, bool letMap) {
  const KartenAnsicht& a = ansicht_;
  const KartenRecord& r = a.aktuelleKarte();
  datenBox_ = {a.SichtBox.rechtsUnten, a.SichtBox.linksOben};  // inverted: widened by the renderers
  if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / Garmin Map View"));
  const bool garminOK = server_.GarminOK();
  const bool osmOK = server_.OSMOK();
  bool gezeichnet = false;
  // Garmin goes first when it is preferred or when OSM is down. If it draws nothing while OSM is
  // alive, the OSM branch below still gets its turn.
  if ((lage.garminBevorzugt && garminOK) || (!osmOK && garminOK)) {
    gezeichnet = ebenen_.zeichne(EbenenPlatz::Garmin, kontext);
  }
  if (gezeichnet || !osmOK) {
    LabelDaten = mitTag("Garmin", lage.quelleTag);
    cacheTag.clear();
    Timer_LoadOSMCache.an = true;
    KartenQuelle = 0;
  } else if (lage.Zeichenmodus <= 9) {
    if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / OSM Map View"));
    gezeichnet = ebenen_.zeichne(EbenenPlatz::OSM, kontext);
    Timer_LoadOSMCache.an = false;
    if (!letMap && !(lage.SKarte && lage.Vollansicht)) {
      cacheTag = QStringLiteral("Fast");
      Timer_LoadOSMCache.an = true;
      LabelDaten = mitTag("OSM", lage.quelleTag);
      KartenQuelle = 2;
    } else {
      Timer_LoadOSMCache.an = true;
      if (gezeichnet) {
        LabelDaten = mitTag("OSM", lage.quelleTag);
        if (!lage.garminBevorzugt) KartenQuelle = 0;
      } else if (lage.garminBevorzugt || cacheTag != QLatin1String("WAIT")) {
        // The tag outlives the redraw: the next empty pass finds WAIT and goes on to Garmin. With
        // garminBevorzugt it stays at WAIT, as Garmin has had its turn above if it was alive.
        cacheTag = QStringLiteral("WAIT");
      } else {
        // The cache had nothing twice in a row.
        KartenQuelle = 1;
        gezeichnet = ebenen_.zeichne(EbenenPlatz::Garmin, kontext);
        LabelDaten = mitTag("Garmin", lage.quelleTag);
      }
    }
  }

  const SichtBoxRec& s = a.SichtBox;
  const bool deckt = datenBox_.linksOben.lon < s.linksOben.lon + kDeckungsRand &&
                     datenBox_.linksOben.lat > s.linksOben.lat + kDeckungsRand &&
                     datenBox_.rechtsUnten.lon > s.rechtsUnten.lon - kDeckungsRand &&
                     datenBox_.rechtsUnten.lat < s.rechtsUnten.lat + kDeckungsRand;
  if (!deckt) {
    // The label is made while gezeichnet still tells whether a server layer drew; clearing it
    // afterwards lets the built-in layers run on top of an incomplete server map.
    LabelDaten = gezeichnet ? QStringLiteral("Int.+") + LabelDaten : mitTag("Intern", lage.quelleTag);
    gezeichnet = false;
  }
  if (!gezeichnet && r.ShowStreet) {
    if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / intern Map View"));
    ebenen_.zeichne(EbenenPlatz::Intern, kontext);
  }
  if (!gezeichnet && r.ShowCities) ebenen_.zeichne(EbenenPlatz::Orte, kontext);
}

void Kompositor::baueBasiskarte(float kx, float ky, bool letMap, QImage& ziel) {
  KartenAnsicht& a = ansicht_;
  const auto schritt = [this](const std::function<void()>& s) { gefangen(s); };
  ++basisGebaut_;
  ziel = QImage(static_cast<int>(a.FeldBreite), static_cast<int>(a.FeldHoehe),
                QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels until it is filled.
  ziel.fill(kHintergrund);
  QPainter maler(&ziel);
  if (lage.Zeichenmodus > 0) maler.setRenderHint(QPainter::Antialiasing);
  schritt([&] {
    zeichneBild(maler);
    const BildPunkt p1 = a.KoordZuBild(kx, ky, BildModus::Fensterpixel);
    const BildPunkt p2 = a.KoordZuBild(kx + 0.1f, ky + 0.1f, BildModus::Fensterpixel);
    // Measures how many window pixels a diagonal step of 0.1 degree takes. The added 1 keeps the
    // root below above zero: a distance of 24 becomes 25 and symbolMass_ 5. If this step fails,
    // the symbol size of the last build stays in use.
    zehntelGradPixel_ =
        static_cast<qint32>(std::nearbyint(SystemAPI::EbenerAbstand(p1.x, p1.y, p2.x, p2.y))) + 1;
    symbolMass_ = std::sqrt(static_cast<float>(zehntelGradPixel_));
  });
  KartenMalKontext kontext{maler, a, datenBox_, symbolMass_};
  const KartenRecord& r = a.aktuelleKarte();
  if (r.ShowStreet || r.ShowCities || r.ShowAreas || r.ShowOther) {
    schritt([&] { vektorkarte(kontext, letMap); });
  }
  if (lage.trackAktiv) schritt([&] { ebenen_.zeichne(EbenenPlatz::TrackMore, kontext); });
  schritt([&] { ebenen_.zeichne(EbenenPlatz::Meldungen, kontext); });
  if (log_.DebugModus()) {
    maler.setFont(QFont(QStringLiteral("Arial"), 12));
    maler.setPen(Qt::black);
    maler.drawText(QPointF(0, 12), r.MapAlias + QStringLiteral(" / Zoom: ") +
                                       QString::number(a.ZoomWert) + QStringLiteral(" (") +
                                       QString::number(a.ZoomStufe) + QLatin1Char(')'));
  }
}

void Kompositor::zeichneUeberlagerung(bool info) {
  KartenAnsicht& a = ansicht_;
  // Painting on a copy keeps the base map free of overlays, so the next redraw can start from it
  // again.
  QImage ausgabe = basiskarte_.copy();
  {
    // The inner block ends the painter before ausgabe is moved away; QPainter must not outlive the
    // image it paints on.
    QPainter maler(&ausgabe);
    if (lage.Zeichenmodus > 0) maler.setRenderHint(QPainter::Antialiasing);
    KartenMalKontext kontext{maler, a, datenBox_, symbolMass_};
    const auto schritt = [this](const std::function<void()>& s) { gefangen(s); };
    if (lage.trackAktiv) schritt([&] { ebenen_.zeichne(EbenenPlatz::Track, kontext); });
    if (info) {
      if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / Info Map View"));
      const BildPunkt m = a.KoordZuBild(lage.zielLon, lage.zielLat, BildModus::Fensterpixel);
      maler.setPen(QPen(QColor(255, 0, 0), 4));
      maler.setBrush(Qt::NoBrush);
      maler.drawEllipse(QPointF(m.x, m.y), 10, 10);
      if (lage.zielLinie && !lage.ZielText.isEmpty()) {
        schritt([&] { ebenen_.zeichne(EbenenPlatz::Ziel, kontext); });
      }
      schritt([&] { ebenen_.zeichne(EbenenPlatz::Standort, kontext); });
      schritt([&] { ebenen_.zeichne(EbenenPlatz::Info, kontext); });
    }
  }
  fensterBild_ = std::move(ausgabe);
}

void Kompositor::zeichne(float kx, float ky, bool letMap, bool info) {
  KartenAnsicht& a = ansicht_;
  // With letMap the current map is kept; otherwise the choice comes first, because the picture
  // size and zoom read below depend on it.
  if (!letMap) wahl_.SelectMap(a, kx, ky, false, lage.MapKalib);
  if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / Start Map View"));
  if (a.BildBreite <= 0 && a.BildHoehe <= 0) {
    fensterBild_ = QImage(std::max(1, static_cast<int>(a.FeldBreite)),
                          std::max(1, static_cast<int>(a.FeldHoehe)), QImage::Format_RGB32);
    fensterBild_.fill(QColor(0x40, 0x40, 0x40));
    QPainter maler(&fensterBild_);
    maler.setPen(Qt::white);
    maler.drawText(QPointF(5, 20), QStringLiteral("No Mapfile"));
    a.AktKarte = 0;
    return;
  }
  // A window without area keeps its last picture.
  if (a.FeldBreite < 1 || a.FeldHoehe < 1) return;

  const BildPunkt mitte = a.KoordZuBild(kx, ky, BildModus::Bildpixel);
  // The centre is not part of the signature, so a large shift has to clear it before the
  // comparison.
  if (mitteVerschoben(kx, ky)) signatur_.reset();
  const Signatur neu{a.FeldBreite, a.FeldHoehe, a.ZoomWert,        a.AktKarte,
                     lage.MeldungsAnzahl, lage.WarnMeldung, a.drehen};
  const bool schlicht = lage.Zeichenmodus >= 10;
  if (schlicht || signatur_ != neu) {
    signatur_ = neu;
    // The order matters: drawing reads the visible area and the turning set here. The result of
    // the Sichtbox call is unused; it is made for its effect on the view.
    setzeSichtbereich(mitte);
    a.KoordZuBild(0, 0, BildModus::Sichtbox);
    a.setzeDrehung(lage.kurs);
    baueBasiskarte(kx, ky, letMap, schlicht ? fensterBild_ : basiskarte_);
  }
  if (schlicht) {
    // The drawing went straight into fensterBild_, so basiskarte_ may be out of date and must not
    // be taken as matching when normal drawing resumes.
    signatur_.reset();  // no base map to reuse
    return;
  }
  if (lage.ziehen) {
    // QImage shares its pixels on assignment, so no copy is made until one of the two is painted
    // on.
    fensterBild_ = basiskarte_;
    return;
  }
  if (log_.DebugModus()) log_.DebugAusgabe(QString(), QStringLiteral(" / Start Map View Part 2"));
  zeichneUeberlagerung(info);
}

}  // namespace korvian
