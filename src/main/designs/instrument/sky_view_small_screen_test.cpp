// The sky view of a receiver of four satellite systems on the shipped designs of 800 x 480
// screens, drawn by the instrument display into the window as the loop draws it.
#include "common/testing/data_template.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "main/designs/testing/design_fixture.h"
#include "main/designs/testing/design_load_parts.h"
#include "main/designs/testing/shipped_designs.h"
#include "main/gps/statistics/statistics_values.h"
#include "main/gps/nmea/nmea_fields.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/ui/display_block.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <QImage>
#include <QtMath>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace korvian {
namespace {

using testing::kDataTemplate;

constexpr int kBreite = 800;
constexpr int kHoehe = 480;
constexpr int kCheckSatPositionen = 70;

QColor windowsFarbe(qint32 farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

// A satellite in view and where its disc lies in the box's picture, in pixels.
struct Scheibe {
  const Satellit* satellit;
  QPointF mitte;
};

class SkyViewSmallScreenTest : public testing::DesignFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  SkyViewSmallScreenTest() { testing::copyShippedDesigns(kDataTemplate, program_.path()); }

  // The shipped design laid out on an 800 x 480 screen.
  void designAuf800x480() {
    host_.screen = QRect(0, 0, kBreite * 15, kHoehe * 15);
    window().show();
    QApplication::processEvents();
    const QString datei = path(QStringLiteral("Design/%1.kvd").arg(QLatin1String(GetParam())));
    testing::DesignLoadParts parts(design());
    design().files().DesignLaden(datei);
    INILaden(window(), parts, datei, 3);
    window().MoveWindow(0, 0, kBreite * 15, kHoehe * 15);
    QApplication::processEvents();
    design().layout().OrdneControls();
    design().drawing().GDIZeichnen();
  }

  // The evaluation's state at the end of a capture.
  void aufnahmeAuswerten(const char* aufnahme) {
    testing::replayCapture(
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/")) + QLatin1String(aufnahme)),
        [this](const AuswertungsErgebnis&, const NmeaAuswertung& am) {
          auswertung.fix = am.fix;
          auswertung.zustand = am.zustand;
          auswertung.satelliten = am.satelliten;
        });
  }

  // The discs of the satellites in view, as the sky view places them in a box of `groesse`
  // pixels: north at the bottom, east at the left, the horizon just inside the outer circle.
  std::vector<Scheibe> scheiben(QSize groesse) const {
    const double cx = groesse.width() / 2.0;
    const double cy = groesse.height() / 2.0;
    const double k = (0.9 * std::min(cx, cy) - cx / 50) / 90;
    std::vector<Scheibe> liste;
    for (const Satellit& sat : auswertung.satelliten.eintraege()) {
      if (!sat.sichtbar) continue;
      const double a = qDegreesToRadians(sat.azimut);
      liste.push_back({&sat, {cx + std::sin(a) * (sat.hoehe - 90) * k, cy - std::cos(a) * (sat.hoehe - 90) * k}});
    }
    return liste;
  }

  ManualClock uhr{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
  UnavailableClockSetter uhrSetzen;
  ClockShift zeit{uhr, uhrSetzen};
  NmeaAuswertung auswertung{zeit};
};

TEST_P(SkyViewSmallScreenTest, EverySatelliteOfFourSystemsShowsInsideTheBox) {
  designAuf800x480();
  aufnahmeAuswerten("ublox-neo-m9n-nmea.log");
  ASSERT_GT(auswertung.zustand.FixQualitaet, 0) << "the capture ends with a fix";
  std::set<char> systeme;
  std::set<char> genutzteSysteme;
  for (const Satellit& sat : auswertung.satelliten.eintraege()) {
    if (!sat.sichtbar) continue;
    systeme.insert(systemBuchstabe(sat));
    if (sat.genutzt) genutzteSysteme.insert(systemBuchstabe(sat));
  }
  ASSERT_EQ(systeme, (std::set<char>{'C', 'E', 'G', 'R'}));
  ASSERT_GE(genutzteSysteme.size(), 3u) << "a fix of several systems";

  testing::FesteVorlagen vorlagen;
  QList<QVariant> rekordListe;
  StatistikWerteListe rekorde(rekordListe);
  const NmeaPuffer puffer;
  GpsAnzeigeblock anzeige(window(), auswertung, puffer, vorlagen, uhr, rekorde);
  window().values().settings.EinstCheck[kCheckSatPositionen] = true;
  anzeige.zeigerZeichnen();
  QApplication::processEvents();

  const WindowControl& box = control("Anzeige_Sats");
  ASSERT_EQ(box.parentWidget(), &window().instrumentArea());
  const QRect kastenRect = box.geometry();
  ASSERT_TRUE(window().instrumentArea().rect().contains(kastenRect))
      << "the sky view lies on the 800 x 480 screen";
  const QImage himmel = window().instrumentArea().grab(kastenRect).toImage();
  testing::saveScreenshot(himmel, QStringLiteral("%1x%2").arg(kBreite).arg(kHoehe));
  ASSERT_EQ(himmel.size(), kastenRect.size());

  // Nothing is cut off at the box's edges: its outermost pixels are all background.
  const QColor hintergrund = windowsFarbe(box.BackColor());
  int amRand = 0;
  for (int x = 0; x < himmel.width(); ++x) {
    for (const int y : {0, himmel.height() - 1}) amRand += himmel.pixelColor(x, y) != hintergrund ? 1 : 0;
  }
  for (int y = 0; y < himmel.height(); ++y) {
    for (const int x : {0, himmel.width() - 1}) amRand += himmel.pixelColor(x, y) != hintergrund ? 1 : 0;
  }
  EXPECT_EQ(amRand, 0);

  // The disc's radius: smaller with this many satellites, in the box's font.
  const std::vector<Scheibe> liste = scheiben(himmel.size());
  ASSERT_GT(liste.size(), static_cast<std::size_t>(kVieleSatelliten));
  const double radius = box.font().pointSizeF() * 13 / 15;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const Scheibe& s = liste[i];
    SCOPED_TRACE(satellitenName(*s.satellit).toStdString());
    // Inside the box with its whole disc: no satellite near the horizon is cut off.
    EXPECT_TRUE(QRectF(QPointF(0, 0), himmel.size()).contains(
        QRectF(s.mitte - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))));
    // Its signal's colour shows beside its caption, unless a later disc covers the place.
    const bool verdeckt = std::any_of(liste.begin() + static_cast<std::ptrdiff_t>(i) + 1, liste.end(), [&](const Scheibe& spaeter) {
      return QLineF(spaeter.mitte, s.mitte).length() < 2 * radius;
    });
    if (verdeckt) continue;
    const QColor farbe = windowsFarbe(satellitenFarbe(s.satellit->signal));
    int inFarbe = 0;
    for (int dy = -static_cast<int>(radius); dy <= static_cast<int>(radius); ++dy) {
      for (int dx = -static_cast<int>(radius); dx <= static_cast<int>(radius); ++dx) {
        const QPoint p = (s.mitte + QPointF(dx, dy)).toPoint();
        inFarbe += himmel.valid(p) && himmel.pixelColor(p) == farbe ? 1 : 0;
      }
    }
    EXPECT_GT(inFarbe, 4);
  }

  // A used satellite has a ring in the fore colour around its disc: the window's sky drawn
  // again with no satellite used differs on the rings of the used ones only, and there shows
  // each ring that no later disc covers. Which captions are written changes too: the used
  // satellites get theirs first.
  SatTabelle ohneGenutzte = auswertung.satelliten;
  for (const char* gsa : {"$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,1", "$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,2",
                          "$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,3", "$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,4"}) {
    ohneGenutzte.gsa(SatTalker::GN, NmeaFields(gsa));
  }
  ASSERT_EQ(ohneGenutzte.genutzt(), 0);
  const SatTabelle mitGenutzten = auswertung.satelliten;
  auswertung.satelliten = ohneGenutzte;
  anzeige.zeigerZeichnen();
  QApplication::processEvents();
  const QImage& mitRingen = himmel;
  const QImage ohneRinge = window().instrumentArea().grab(kastenRect).toImage();
  auswertung.satelliten = mitGenutzten;
  ASSERT_EQ(ohneRinge.size(), mitRingen.size());
  const Instrumentkasten kasten{static_cast<double>(box.Width()), static_cast<double>(box.Height()), box.font(),
                                box.ForeColor(), box.BackColor(), {}};
  std::vector<QRectF> beschriftet;  // in pixels, with the captions' edges
  const SatTabelle* const tabellen[] = {&mitGenutzten, &ohneGenutzte};
  for (const SatTabelle* tabelle : tabellen) {
    for (const SatellitenBeschriftung& b : satellitenBeschriftungen(kasten, {}, *tabelle)) {
      const QRectF feld(b.nameFeld.topLeft() / 15, b.nameFeld.size() / 15);
      beschriftet.push_back(feld.adjusted(-2, -2, 2, 2));
    }
  }
  std::map<const Satellit*, int> ringpunkte;
  for (int y = 0; y < mitRingen.height(); ++y) {
    for (int x = 0; x < mitRingen.width(); ++x) {
      if (mitRingen.pixel(x, y) == ohneRinge.pixel(x, y)) continue;
      const QPointF punkt(x + 0.5, y + 0.5);
      const auto ring = std::find_if(liste.begin(), liste.end(), [&](const Scheibe& s) {
        return s.satellit->genutzt && std::abs(QLineF(s.mitte, punkt).length() - radius) < 1.5;
      });
      if (ring != liste.end()) {
        ++ringpunkte[ring->satellit];
        continue;
      }
      const auto inFeld = [&](const QRectF& f) { return f.contains(punkt); };
      ASSERT_TRUE(std::any_of(beschriftet.begin(), beschriftet.end(), inFeld))
          << "a difference away from every used satellite's ring and every caption at " << x << "," << y;
    }
  }
  int ringeGesehen = 0;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const Scheibe& s = liste[i];
    const bool verdeckt = std::any_of(liste.begin() + static_cast<std::ptrdiff_t>(i) + 1, liste.end(), [&](const Scheibe& spaeter) {
      return QLineF(spaeter.mitte, s.mitte).length() < 2 * radius + 2;
    });
    if (!s.satellit->genutzt || verdeckt) continue;
    EXPECT_GT(ringpunkte[s.satellit], 10) << satellitenName(*s.satellit).toStdString();
    ++ringeGesehen;
  }
  EXPECT_GT(ringeGesehen, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens800x480, SkyViewSmallScreenTest, ::testing::Values("WideKorvian", "Windows10", "Windows8"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace korvian
