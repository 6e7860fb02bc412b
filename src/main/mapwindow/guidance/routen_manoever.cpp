// The manoeuvre part of the turn-by-turn overlay: staging, texts and announcements, the panel
// with its distance bars and arrow, and the window switch for announcements.
#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/guidance/routen_ansage.h"
#include "main/mapwindow/guidance/routen_overlay_zeichnung.h"
#include "main/shell/program_values/navigation_state.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/languages/text_templates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvian {
namespace {

// The top bit is set, so the literal does not fit a positive qint32 and is cast from unsigned.
constexpr qint32 kBox = static_cast<qint32>(0xA9000000u);
constexpr qint32 kBalken = static_cast<qint32>(0xEEFFA100u);
constexpr qint32 kPfeil = static_cast<qint32>(0xFFFFA100u);
constexpr int kSpalte = 50;  // width of the sign's column on the left
// kMeilen and kFensterWechsel index the check settings, kWechselSekunden the value settings; the
// kVorlage numbers are rows of the language texts.
constexpr int kMeilen = 204;
constexpr int kFensterWechsel = 245;
constexpr int kWechselSekunden = 219;
constexpr int kVorlageEntfernung = 59, kVorlageJetzt = 57, kVorlageDanach = 60, kVorlageBald = 56;

double rad(double grad) { return grad * std::numbers::pi / 180; }

}  // namespace

// Fills the instruction's template with its second text as #1 and its free part as #2. A text
// number of 0 or less means there is none and leaves #1 empty.
QString RoutenOverlay::manoeverText(const QString& anweisung, qint32 winkel) const {
  const AnweisungTeile a = zerlegeAnweisung(anweisung);
  const int ausfahrt = zerlegeWinkel(winkel).ausfahrt;
  return SystemAPI::TextVorlage(l_.vorlagen, sprache(a.vorlage), a.text > 0 ? sprache(a.text) : QString(), a.frei,
                                QString::number(ausfahrt));
}

// Each draw works out the stage anew, stores it in navi and announces on a change, so drawing
// drives the announcements. The result tells zeichne whether a panel was drawn; if not, the status
// gets its own line.
bool RoutenOverlay::manoever(Zeichnung& z, const QString& status) {
  NaviStatusRec& n = l_.navi;
  // Calculation is in km/h; with miles set, a speed of 25 becomes about 40.3.
  const double v = l_.fix.Geschwindigkeit / (isSet(l_.settings.EinstCheck, kMeilen) ? 0.621 : 1.0);
  // The way covered in two seconds, in km: 0.05 at 90 km/h.
  const double vorlauf = 2 * v / 3600;
  const double gefahren = l_.fix.Tageskm - n.KmAnweisung;
  // Remaining km, reduced by the two seconds of lead. With AnweisungEntf 0.8, 0.3 km driven since
  // KmAnweisung and 90 km/h, D is 0.8 - 0.35 = 0.45.
  const double D = n.AnweisungEntf - (gefahren + vorlauf);
  const double D2 = n.NaechsteEntf - (gefahren + vorlauf);
  // The added 2 keeps the division valid at standstill. For D = 0.45 at 90 km/h this gives 1620 /
  // 92, about 17.6 seconds.
  const double sekunden = D * 3600 / (v + 2);
  // The class is the first two digits of the type: 4812 gives 48.
  const int klasse = QString::number(n.AnweisungTypID).left(2).toInt();
  const AnsageSchritt schritt = naechsteAnsagestufe(D, sekunden, klasse, v, n.Ansagestufe);
  // Must be compared before the new stage is stored, or no change would be seen.
  const bool faellig = schritt.stufe != n.Ansagestufe;
  n.Ansagestufe = schritt.stufe;
  if (!schritt.schild) {
    z.g.DrawBox(kBox, 0, static_cast<qint32>(z.B), 50, static_cast<qint32>(z.H - z.B), true);
    return false;
  }
  const QString M = manoeverText(n.Anweisung, n.Winkel);
  QString anzeige;
  if (n.Ansagestufe == 2) {
    anzeige = SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageEntfernung),
                                     Format(ansageMeter(D), QStringLiteral("0")) + QStringLiteral(" m"), M);
    if (faellig) {
      if (l_.dienste && l_.dienste->SpracheBeschaeftigt()) {
        // While speech is busy nothing is reported and the stage falls back to 1, so a later draw
        // can find stage 2 due again. The text on screen appears regardless.
        --n.Ansagestufe;
      } else {
        // The spoken distance is two seconds shorter still than the shown one: at 90 km/h with D =
        // 0.45, ansageMeter gets 0.40.
        melde(SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageEntfernung),
                                     Format(ansageMeter(D - vorlauf), QStringLiteral("0")) + QStringLiteral(" m"), M),
              108, false, 6);
      }
      nachVorne(true);
    }
  } else if (n.Ansagestufe == 3) {
    anzeige = SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageJetzt), M);
    // An instruction that follows within 300 m is added, because little time remains to announce
    // it separately.
    if (!n.NaechsteAnweisung.isEmpty() && D2 < 0.3) {
      anzeige += QStringLiteral("\r\n") +
                 SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageDanach), manoeverText(n.NaechsteAnweisung, n.NaechsterWinkel));
    }
    if (faellig) {
      // Copied before the destination branch resets the navigation state; the report below relies
      // on this copy.
      const QString gesprochen = QString(anzeige).remove(QStringLiteral("- "));
      if (n.Anweisung == QLatin1String("58||")) {
        l_.navigationDruecken();
        n.Punkt = 0;
        n.AnweisungPunkt = 0;
        n.VorpunktLat = 0;
        n.VorpunktLon = 0;
        // With the instruction empty, the next zeichne sees no manoeuvre, so the arrival is not
        // announced again.
        n.Anweisung.clear();
        n.KmAnweisung = 0;
      }
      melde(gesprochen, 208, false, 5);
    }
    // Called on each draw of stage 3, but only a fresh announcement restarts the time until the
    // previous window returns.
    nachVorne(faellig);
  } else {
    anzeige = SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageBald), M);
    if (faellig) {
      melde(SystemAPI::TextVorlage(l_.vorlagen, sprache(kVorlageBald).remove(QStringLiteral("- ")), M), 108, false, 12);
    }
  }
  // The separate status line is left out while a panel is shown, so an error is placed above the
  // manoeuvre text instead.
  const QString unten = !anzeige.isEmpty() && status.contains(QStringLiteral("Error"))
                            ? status + QStringLiteral("\r\n") + anzeige
                            : anzeige;
  panel(z, unten, D, klasse);
  return true;
}

void RoutenOverlay::panel(Zeichnung& z, const QString& text, double km, int klasse) {
  // The text stands in its box right of the sign's column and is measured at that width, so
  // that a wrapped line neither runs under the sign nor into the lines below.
  const float h2 = 1.12f * z.hoehe(text, z.W - kSpalte);
  // z.B is the upper edge of what already stands at the bottom; the panel is stacked on it.
  z.B -= h2;
  const auto i = [](double x) { return static_cast<qint32>(x); };
  z.g.DrawBox(kBox, kSpalte, i(z.B), i(z.W - kSpalte), i(h2), true);
  z.g.DrawString(text, 0xFFFFFF, z.schrift, 2, 40, kSpalte, i(z.B + h2 / 10), i(z.W - kSpalte), i(h2));
  z.g.DrawBox(kBox, -1, i(z.B), 51, i(z.H - z.B), true);
  const double K = z.H - z.B;
  // The bars cover the last 2 km for classes 42 and 48, otherwise the last 200 m.
  const double teiler = (klasse == 42 || klasse == 48) ? 2 : 0.2;
  // With K = 100 and 0.05 km left of 0.2, the filling is 75. It is cut to 70, which gives seven
  // bars from the bottom up. Clamping leaves the column empty when farther away and full once the
  // point is passed.
  const double fuellung = std::clamp(K * (1 - km / teiler), 0.0, K);
  const int bis = 10 * static_cast<int>(std::nearbyint(fuellung) / 10);
  for (int y = 1; y <= bis; y += 10) z.g.DrawBox(kBalken, 0, i(z.H - y - 8), 51, 7, true);
  z.g.DrawBox(kBox, -1, i(z.B - 80), 51, 80, true);
  pfeil(z, z.B - 80);
}

// Draws into the 51 by 80 field whose upper edge is y0. Angles run clockwise from straight up, so
// 90 points right.
void RoutenOverlay::pfeil(Zeichnung& z, float y0) {
  cGraphics& g = z.g;
  const WinkelTeile t = zerlegeWinkel(l_.navi.Winkel);
  const double a = t.winkel;
  const auto linie = [&](int start, int ende, float breite, double x1, double y1, double x2, double y2) {
    g.DrawLineCaps(kPfeil, start, ende, breite, static_cast<qint32>(std::lround(x1)), static_cast<qint32>(std::lround(y1)),
                   static_cast<qint32>(std::lround(x2)), static_cast<qint32>(std::lround(y2)), true);
  };
  switch (pfeilArt(t)) {
    case PfeilArt::Kreisverkehr: {
      // The exit is turned relative to the current heading. Heading 90 with an exit angle of 0
      // gives c = 270 and e = 270, an arm to the left; an exit angle of 90 gives e = 180, straight
      // up.
      double c = l_.fix.Richtung - 180;
      if (c < 0) c += 360;
      double e = 360 - (a - c);
      if (e > 360) e -= 360;
      const double r = rad(e);
      // The circle moves away from the side the arm points to, so that the arm fits into the
      // column.
      const double x0 = e < 160 ? 12 : e > 200 ? 38 : 25;
      const double k = (e < 160 || e > 200) ? 35 : 32;
      linie(0, 2, 9, x0, y0 + 75, x0, y0 + 50);
      g.DrawCircle(static_cast<float>(x0), y0 + 45, 8, 12, kPfeil, true);
      linie(20, 0, 10, x0 + k * std::sin(r), y0 + 35 + k * std::cos(r), x0, y0 + 45);
      break;
    }
    case PfeilArt::Ziel: {
      // The dot stands in the middle for a destination ahead or behind, right for angles below 160
      // and left above 200.
      const double x = (a > 340 || a < 20 || (a > 160 && a < 200)) ? 25 : a < 160 ? 35 : 15;
      g.DrawCircle(static_cast<float>(x), y0 + 20, 12, 12, kPfeil, true);
      linie(20, 0, 12, 25, y0 + 35, 25, y0 + 75);
      break;
    }
    case PfeilArt::Wenden:
      linie(0, 2, 12, 36, y0 + 65, 36, y0 + 15);
      linie(2, 2, 12, 14, y0 + 15, 36, y0 + 15);
      linie(20, 0, 12, 14, y0 + 55, 14, y0 + 15);
      break;
    case PfeilArt::Geradeaus:
    case PfeilArt::Rechts:
    case PfeilArt::Links: {
      const PfeilArt art = pfeilArt(t);
      // The stem stands opposite the turn to make room: a right turn of 90 degrees runs from x =
      // 10 to 48.
      const double x = art == PfeilArt::Geradeaus ? 25 : art == PfeilArt::Rechts ? 10 : 40;
      const double laenge = art == PfeilArt::Geradeaus ? 36 : 38;
      const double r = rad(a);
      linie(0, 2, 12, x, y0 + 75, x, y0 + 40);
      linie(20, 0, 12, x + laenge * std::sin(r), y0 + 40 - laenge * std::cos(r), x, y0 + 40);
      break;
    }
  }
}

void RoutenOverlay::nachVorne(bool ansage) {
  if (!isSet(l_.settings.EinstCheck, kFensterWechsel) || !l_.dienste) return;
  // A window is already remembered. It must not be replaced, since the map itself may be in front
  // by now; an announcement merely prolongs the time.
  if (gemerkt_) {
    if (ansage) gemerkt_->zeit = l_.vorlagen.now();
    return;
  }
  const std::optional<quint64> vorne = l_.dienste->vordergrund();
  const quint64 karte = l_.kartenfenster ? l_.kartenfenster() : 0;
  if (!vorne || *vorne == karte || karte == 0) return;
  // Visibility has to be read before the map window is shown in the next step, or a hidden map
  // would be remembered as visible.
  gemerkt_ = Gemerkt{*vorne, l_.kartenfensterSichtbar && l_.kartenfensterSichtbar(), l_.vorlagen.now()};
  if (l_.zeigeKartenfenster) l_.zeigeKartenfenster(true);
  l_.dienste->nachVorne(karte);
}

void RoutenOverlay::zurueckNachAblauf() {
  if (!gemerkt_ || !l_.dienste) return;
  const double frist = SystemAPI::ZahlAusText(l_.settings.EinstWerte[1].value(kWechselSekunden));
  // The limit is inclusive and in whole seconds: with 10 set, the switch back happens from the
  // 11th second on.
  if (gemerkt_->zeit.secsTo(l_.vorlagen.now()) <= frist) return;
  // Another program gets the front back; the program's own windows stay behind a map window
  // that was shown before, so guidance keeps the map in front of the instruments.
  const bool kartenfensterBleibtVorne =
      gemerkt_->kartenfensterSichtbar && l_.dienste->eigenesFenster(gemerkt_->fenster);
  if (!kartenfensterBleibtVorne) l_.dienste->nachVorne(gemerkt_->fenster);
  // Hides the map again if it was hidden before the announcement.
  if (l_.zeigeKartenfenster) l_.zeigeKartenfenster(gemerkt_->kartenfensterSichtbar);
  gemerkt_.reset();
}

}  // namespace korvian
