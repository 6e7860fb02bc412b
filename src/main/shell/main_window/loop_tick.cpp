/*
 * Runs the GPS loop once per timer tick, then speaks the quarter-hour values, fills the navigation
 * labels and passes on a changed info text. The loop's call comes first because the later steps
 * use the position state it leaves. `InfoZeit` is shared: announcements and info texts set it, and
 * while it is not 0 no announcement starts. `naviLabels` remembers the state it drew last and
 * redraws only when something differs.
 */
#include "main/shell/main_window/loop_tick.h"

#include "common/vb/vb_format.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/program_values/route_state.h"

#include <QLocale>

#include <cmath>

namespace korvian {

namespace {

constexpr int kSchrittLaeuft = 10;
constexpr int kNachgeholtMs = 100;
constexpr int kSpoken = 3;
constexpr int kLabel = 1;
// [Text] keys of the destination line's caption and of the remaining line without a route.
constexpr int kTextZiel = 59;
constexpr int kTextOhneNaviOderZiel = 62;
constexpr int kTextNaviBereit = 63;
constexpr qint64 kMsProTag = 24LL * 3600 * 1000;

// Connection state 1 means ready without a route, hence the comparison with 1. A pending request
// for a new route counts too, or the labels would lose the route's values until the answer comes.
bool routeAktiv(const NaviStatusRec& status) {
  return status.Verbindung > 1 || status.Fuehrung != 0 || neueRouteGefragt(status);
}

QString ganz(double km) { return QString::number(std::llround(km)); }

// Reads the fraction of a day count as a clock time: 1.25 leaves 0.25, which is 21600000 ms or
// 06:00, so whole days drop out. The modulo turns a fraction rounded up to a full day into 00:00,
// since `QTime` has no 24:00.
QTime tageszeit(double tage) {
  const double anteil = tage - std::floor(tage);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(anteil * kMsProTag) % kMsProTag));
}

}  // namespace

void AblaufTakt::tick(AblaufTaktLage& lage) {
  // The loop is not called in this tick; with the step back at 0 the next one, 100 ms later, can
  // call it.
  if (schritt_ >= kSchrittLaeuft) {
    timer_.setInterval(kNachgeholtMs);
    schritt_ = 0;
    return;
  }
  if (auswertung_) auswertung_();
  if (positionKommt) lage.ohnePosition = !positionKommt();
  ansagen(lage);
  naviLabels(lage);
  // An empty text leaves the change flag set, so a text filled in later is still shown.
  if (hinweise != nullptr && hinweise->infoGeaendert() && !hinweise->infoText().isEmpty()) {
    hinweise->infoGeaendertLoeschen();
    if (gpsDaten != nullptr) gpsDaten->setText(hinweise->infoText());
    InfoZeit = clock_.tickMs();
  }
  // Stands at the end, so an announcement can follow in the next tick at the earliest.
  if (clock_.tickMs() - InfoZeit > kInfoHaltenMs) InfoZeit = 0;
}

QString AblaufTakt::einheit() const { return text(vorlagen_.milesPerHour() ? 18 : 19, kSpoken); }

QString AblaufTakt::restStunden(const NaviStatusRec& status) const {
  const QTime rest = tageszeit(status.RestZeit);
  return SystemAPI::TextVorlage(vorlagen_, text(15, kSpoken), QString::number(rest.hour()),
                                QString::number(rest.minute()));
}

// At 10:30 (0.4375 of a day) with 1.5 hours left (0.0625) the sum is 0.5, so 12:00. An arrival
// after midnight passes 1 and `tageszeit` drops the day.
QString AblaufTakt::ankunft(const NaviStatusRec& status) const {
  const QTime jetzt = vorlagen_.now().time();
  return tageszeit(status.RestZeit + jetzt.msecsSinceStartOfDay() / double(kMsProTag)).toString(QStringLiteral("HH:mm"));
}

void AblaufTakt::ansagen(const AblaufTaktLage& lage) {
  if (InfoZeit != 0) return;
  const QDateTime jetzt = vorlagen_.now();
  const int sekunde = jetzt.time().second();
  const int minute = jetzt.time().minute();
  // Second 4 is another chance when second 2 was missed or `InfoZeit` was still set. Nothing is
  // said twice, because the 3000 ms counted from second 2 outlast second 4.
  if ((sekunde != 2 && sekunde != 4) || minute % 15 != 0) return;
  const QString fahrzeit = SystemAPI::Fahrzeittext(vorlagen_);
  const QString u = einheit();
  const auto reisewerte = [&](int zeile) {
    return SystemAPI::TextVorlage(vorlagen_, text(zeile, kSpoken),
                                  QLocale().toString(jetzt.date(), QLocale::LongFormat),
                                  jetzt.time().toString(QStringLiteral("HH:mm")),
                                  ganz(lage.gesamtkm) + u' ' + u, ganz(lage.tageskm) + u' ' + u, fahrzeit);
  };
  QString ansage;
  // Minutes 0 and 30 take text 11 even on a route; 15 and 45 take the route's text 12 or else text
  // 10.
  if (minute % 30 == 0) {
    ansage = reisewerte(11);
  } else if (routeAktiv(lage.naviStatus) && !lage.ohnePosition) {
    // Without positions a route's remaining distance and arrival are not current.
    ansage = SystemAPI::TextVorlage(vorlagen_, text(12, kSpoken),
                                    Format(lage.naviStatus.RestKm, QStringLiteral("0.0")) + QStringLiteral(" #kmtxt"),
                                    restStunden(lage.naviStatus), ankunft(lage.naviStatus));
  } else {
    ansage = reisewerte(10);
  }
  if (hinweis) hinweis(ansage, kAnsageKategorie, true, 120);
  InfoZeit = clock_.tickMs();
}

void AblaufTakt::naviLabels(AblaufTaktLage& lage) {
  NaviStatusRec& status = lage.naviStatus;
  if (!(lage.naviDatenZeigen || lage.naviZielZeigen)) return;
  // A route that ended (arrival, cancel) brings no new data: its remaining values go all the same.
  const bool route = routeAktiv(status);
  const bool ohnePosition = route && lage.ohnePosition;
  // `NeueDaten` is cleared only past this point, so data that arrives while both checks are off
  // waits until one is switched on.
  if (status.NeueDaten == 0 && route == routeGezeigt_ && ohnePosition == routeOhnePosition_ && !spracheNeu_) return;
  status.NeueDaten = 0;
  spracheNeu_ = false;
  routeGezeigt_ = route;
  routeOhnePosition_ = ohnePosition;
  // A label more than five times as wide as high gets one line: 3000 by 240 gives 600 > 240, so "
  // / "; 1000 by 300 gives 200, so line breaks.
  const auto trenner = [](const WindowControl* label) {
    return label != nullptr && label->Width() / 5 > label->Height() ? QStringLiteral(" / ")
                                                                    : QStringLiteral("\r\n");
  };
  QString daten;
  QString ziel;
  if (route) {
    daten = SystemAPI::TextVorlage(vorlagen_, text(52, kLabel), Format(status.RestKm, QStringLiteral("0.00")),
                                   einheit(), tageszeit(status.RestZeit).toString(QStringLiteral("HH:mm")),
                                   ankunft(status), trenner(navData));
    // The parts are joined with "#5" first and replaced together at the end, which also covers a
    // "#5" inside the language text.
    ziel = text(kTextZiel, kLabel);
    if (!lage.ziel.text.isEmpty()) ziel += lage.ziel.text + QStringLiteral("#5");
    ziel += lage.ziel.strasse + u' ' + lage.ziel.hausnummer + QStringLiteral("#5") + lage.ziel.ort;
    ziel.replace(QStringLiteral("#5"), trenner(navZiel));
  } else {
    // A language file of an older version has no texts for the lines without a route.
    const auto ohneRoute = [this](int zeile, const QString& ohneText) {
      const QString vorlage = text(zeile, kLabel);
      return SystemAPI::TextVorlage(vorlagen_, vorlage.isEmpty() ? ohneText : vorlage);
    };
    daten = status.Verbindung == 1
                ? ohneRoute(kTextNaviBereit, QStringLiteral("Navigon is ready to navigate"))
                : ohneRoute(kTextOhneNaviOderZiel, QStringLiteral("No Navigon or destination in #P selected"));
    const QString zielText = text(kTextZiel, kLabel);
    ziel = (zielText.isEmpty() ? QStringLiteral("Ziel: ") : zielText) + u'-';
  }
  if (ohnePosition) daten.clear();
  if (navData != nullptr) navData->setText(daten);
  if (navZiel != nullptr) navZiel->setText(ziel);
}

}  // namespace korvian
