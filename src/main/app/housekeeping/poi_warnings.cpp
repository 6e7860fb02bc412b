/*
 * Warns of speed cameras, POIs and waypoints ahead. Each step first renews the POI display near
 * the edge of its area, then estimates for every entry with a negative event code the seconds
 * until it is reached and passes that to blitzer() or wegpunkt(). These decide by time, angle and
 * the entry's Announced state, which keeps an entry from being announced again in each step;
 * ankuendigen() builds the text and hands out picture, sound and notices.
 */
#include "main/app/housekeeping/poi_warnings.h"

#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/app/housekeeping/housekeeping_settings.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/languages/text_templates.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QFileInfo>

namespace korvian {
namespace {

constexpr int kMeilen = 204;
constexpr int kPoiSprache = 225;
constexpr int kPoiVerwaltung = 240;
constexpr int kWarnbild = 150;
constexpr double kBoxRand = 0.004;
constexpr double kMeilenFaktor = 0.621;
constexpr int kBlitzer = -1;
constexpr int kPoiOderWegpunkt = -2;

// The record's speed limit: 1..899 km/h, else none (0 marks a traffic light).
bool istLimit(int L) { return L >= 1 && L <= 899; }

bool existiert(const QString& datei) { return !datei.isEmpty() && QFileInfo(datei).isFile(); }

}  // namespace

bool PoiWarnungen::meilen() const { return isSet(settings_.EinstCheck, kMeilen); }

void PoiWarnungen::schritt(int S, const GpsFix& fix) {
  if (S == 0 || !isSet(settings_.EinstCheck, kPoiVerwaltung)) return;
  boxPruefen(S, fix);
  // With miles set the fix holds miles per hour, and dividing brings it back to km/h: 62.1 becomes
  // 100. All later sums count on km/h and km.
  const double v = meilen() ? fix.Geschwindigkeit / kMeilenFaktor : fix.Geschwindigkeit;
  for (int i = 1; i <= meldungen_.MeldungsAnzahl(); ++i) {
    Meldung& m = meldungen_[i];
    if (m.EventCode >= 0 || v <= 2) continue;
    // Seconds to the entry, reckoned 2 km/h faster than driven: 1 km at 98 km/h gives 3600 / 100 =
    // 36 s.
    const double t = m.Distance * 3600 / (v + 2);
    if (m.EventCode == kBlitzer) {
      blitzer(m, v, t);
    } else if (m.EventCode == kPoiOderWegpunkt) {
      wegpunkt(m, v, t);
    }
  }
}

void PoiWarnungen::boxPruefen(int S, const GpsFix& fix) {
  const auto box = dienste_.POIBereich();
  // The box holds north, south, east and west in this order. The margin of 0.004 degrees is about
  // 440 m in latitude.
  const bool amRand = fix.Breite > box[0] - kBoxRand || fix.Breite < box[1] + kBoxRand ||
                      fix.Laenge > box[2] - kBoxRand || fix.Laenge < box[3] + kBoxRand;
  if (amRand || S == 52) {
    dienste_.POIAnzeige();
    dienste_.TMC_sortieren();
  }
}

void PoiWarnungen::blitzer(Meldung& m, double v, double t) {
  const int L = m.Diversion;
  const int alpha = m.UpdateClass;
  const int beta = m.CourseAngle;
  if (istLimit(L) && beta <= alpha - 10 && m.Announced < 2 && t < 12) {
    // Announced becomes 2 only when the warning is given, so a driver who speeds up later within
    // the 12 s is still warned, but once.
    if (isSet(settings_.EinstCheck, kPoiSprache) && m.Complete != 0 && v > L) {
      hinweise_.Hinweis(limitText(L, 40, 3), 205, true, 10);
      m.Announced = 2;
    }
  } else if (t < m.Duration && m.Announced == 0 && beta <= alpha) {
    ankuendigen(m, v, 205, CInt(m.Duration * 0.8));
  } else if (beta > 60 && m.Distance > (v + 10) / 60) {
    m.Announced = 0;
  }
}

void PoiWarnungen::wegpunkt(Meldung& m, double v, double t) {
  const int alpha = m.UpdateClass;
  const int beta = m.CourseAngle;
  if (t < m.Duration && m.Announced == 0 && beta <= alpha) {
    ankuendigen(m, v, 105, CInt(m.Duration * 1.2));
  } else if (m.Distance > 1.5 * m.Duration && alpha < beta) {
    m.Announced = 0;
  }
}

QString PoiWarnungen::limitText(int limit, int textZeile, int textSpalte) const {
  const LanguageTexts& texte = vorlagen_.texts();
  // 100 km/h is shown as CInt(62.1) = 62.
  const QString wert = QString::number(meilen() ? CInt(limit * kMeilenFaktor) : limit);
  const QString einheit = meilen() ? texte.text(28, 3) : texte.text(29, 3);
  return SystemAPI::TextVorlage(vorlagen_, texte.text(textZeile, textSpalte), wert, einheit);
}

QString PoiWarnungen::ansageText(const Meldung& m) const {
  const LanguageTexts& texte = vorlagen_.texts();
  if (m.EventCode == kPoiOderWegpunkt) {
    return texte.text(45, 3) + u' ' + (m.Directionality == 0 ? m.Text : m.Title);
  }
  if (istLimit(m.Diversion)) {
    QString text = m.Text + u' ' + limitText(m.Diversion, 92, 1);
    if (m.Icon == QLatin1String("BlAmpel")) text += u' ' + texte.text(91, 1);
    return text;
  }
  if (m.Diversion == 0) return m.Text + u' ' + texte.text(91, 1);
  return m.Text;
}

void PoiWarnungen::ankuendigen(Meldung& m, double v, int kategorie, int dauer) {
  hinweise_.Hinweis(m.Title, 0, true, 120);
  m.Announced = 1;
  const LanguageTexts& texte = vorlagen_.texts();
  QString X = ansageText(m);
  // Takes off the way driven while the text is spoken, at 5 characters a second: 50 characters at
  // 90 km/h are 10 s or 0.25 km. This has to precede the change to miles and the lengthening of X.
  double rest = m.Distance - (X.size() / 5.0) * v / 3600;
  QString einheit = texte.text(19, 3);
  if (meilen()) {
    rest *= kMeilenFaktor;
    einheit = texte.text(18, 3);
  }
  const QString entfernung = Format(rest, QStringLiteral("0.0"), QLocale::system()) + u' ' + einheit;
  X += u' ' + SystemAPI::TextVorlage(vorlagen_, texte.text(m.CourseAngle <= 24 ? 26 : 27, 3), entfernung);

  if (!m.Picture.isEmpty() && einstWert(settings_, kWarnbild) > 0 && existiert(m.Picture)) {
    dienste_.WarnShow(m.Picture, m.Title);
  }
  // With Complete at 0 the text X is not given out; title, picture and sound still are.
  const bool stimme = m.Complete != 0;
  if (existiert(m.Sound)) {
    dienste_.tonSpielen(m.Sound);
    if (stimme) hinweise_.Hinweis(X, kategorie, false, dauer);
  } else if (stimme) {
    hinweise_.Hinweis(X, kategorie, true, dauer);
  }
}

}  // namespace korvian
