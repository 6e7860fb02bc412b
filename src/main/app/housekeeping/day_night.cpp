/*
 * Switches screen brightness and night design between day and night. schritt() is called
 * repeatedly with the current situation: faellig() decides whether anything is done, grenzen()
 * gives the start of night and day as fractions of a day, automatisch() turns the time into a
 * factor g from 1 (day) to 2 (night), and anwenden() sets the ramp and gives the notice. The
 * caller keeps GammaFaktor and GammaStand between calls; a negative GammaStand is a forced state,
 * -1 for day and -2 for night.
 */
#include "main/app/housekeeping/day_night.h"

#include "common/vb/vb_rounding.h"
#include "main/app/housekeeping/housekeeping_settings.h"
#include "main/app/housekeeping/sun_times.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_store.h"
#include "platform/display/display_gamma.h"
#include "platform/settings/registry.h"

#include <cmath>

namespace korvian {
namespace {

constexpr int kHelligkeitAuto = 207;
constexpr int kNachtSkinAuto = 80;
constexpr int kExtraAbdunklung = 236;
constexpr int kVerschiebung = 240;
constexpr int kUebergangMinuten = 241;
constexpr double kMinute = 1.0 / 1440;

double tagesbruch(const QTime& zeit) { return zeit.msecsSinceStartOfDay() / 86400000.0; }

// The way forward from a to b within one day, 0 <= result < 1.
double vorwaerts(double a, double b) {
  // fmod keeps the sign of its first argument, so a negative rest is lifted by one day: from 0.9
  // to 0.1 gives -0.8, then 0.2.
  const double rest = std::fmod(b - a, 1.0);
  return rest < 0 ? rest + 1 : rest;
}

// x lies strictly between a and b, going forward through midnight where b comes before a.
bool zwischen(double a, double x, double b) {
  const double bisX = vorwaerts(a, x);
  return bisX > 0 && bisX < vorwaerts(a, b);
}

// The minute field (0..59) of a time span in days.
int minutenFeld(double tage) {
  // Rounded to whole seconds first, so that 10 minutes held as 599.9999 seconds do not count as 9.
  const auto sekunden = static_cast<qint64>(std::llround(tage * 86400));
  return static_cast<int>((sekunden / 60) % 60);
}

QString zweiStellen(int minuten) { return QStringLiteral("%1").arg(minuten, 2, 10, QLatin1Char('0')); }

}  // namespace

bool TagNacht::faellig(const TagNachtLage& lage, double GammaFaktor) const {
  const bool eingeschaltet = isSet(settings_.EinstCheck, kHelligkeitAuto) || isSet(settings_.EinstCheck, kNachtSkinAuto);
  // A GammaFaktor of 0 makes the step due without waiting for S to be 32; a negative one forces it
  // whatever the settings and position are.
  return (lage.breite != 0 && !lage.logWiedergabe && (lage.S == 32 || GammaFaktor == 0) && eingeschaltet) ||
         GammaFaktor < 0;
}

TagNacht::Grenzen TagNacht::grenzen(const TagNachtLage& lage) const {
  Grenzen g;
  const int monat = lage.jetzt.date().month();
  // A filled switching table takes precedence over the sun; its rows are the months 1 to 12.
  if (schaltzeiten_[1][1] != 0) {
    g.nachtBeginn = schaltzeiten_[static_cast<std::size_t>(monat)][1];
    g.tagBeginn = schaltzeiten_[static_cast<std::size_t>(monat)][2];
    return g;
  }
  const SonnenZeiten sonne = sonnenZeiten(lage.jetzt.date(), lage.breite, lage.laenge, lage.zoneStunden);
  const double verschiebung = einstWert(settings_, kVerschiebung) * kMinute;
  // A positive shift shortens the night at both ends: with 30 minutes, sunset at 18:00 and sunrise
  // at 6:00 become 18:30 and 5:30.
  g.nachtBeginn = sonne.untergang / 24 + verschiebung;
  g.tagBeginn = sonne.aufgang / 24 - verschiebung;
  g.immerTag = sonne.immerTag;
  g.immerNacht = sonne.immerNacht;
  return g;
}

void TagNacht::schritt(const TagNachtLage& lage, double& GammaFaktor, double& GammaStand) {
  if (!faellig(lage, GammaFaktor)) return;
  GammaFaktor = 0;
  const Grenzen zeiten = grenzen(lage);
  const double jetzt = tagesbruch(lage.jetzt.time());
  const bool tag = zeiten.immerTag || (!zeiten.immerNacht && zwischen(zeiten.tagBeginn, jetzt, zeiten.nachtBeginn));

  double g = 0;
  QString rest;
  if (isSet(settings_.EinstCheck, kHelligkeitAuto) && GammaStand >= 0) {
    g = automatisch(zeiten, jetzt, rest);
    if (GammaStand == 0 && g == 1) GammaStand = 1;  // the first day state changes no ramp
  } else if (GammaStand == -1) {
    g = 1;
    fenster_.abdunklungEntladen();
  } else if (GammaStand == -2) {
    g = 2;
    if (isSet(settings_.EinstCheck, kExtraAbdunklung)) fenster_.dunkelStarten(true);
  }
  if (g > 0 && GammaStand != g) anwenden(g, GammaStand, rest);

  if (isSet(settings_.EinstCheck, kNachtSkinAuto)) {
    // Equal means the wrong design is loaded: the night design by day, or the day design by night.
    if (tag == fenster_.nachtDesignGeladen()) fenster_.MOber_Click(100);
    // A value other than 0 records that the step was done, so the next one waits for S again.
    if (g == 0) g = 3;
    settings_.EinstCheck[kNachtSkinAuto] = true;
  }
  GammaFaktor = g;
}

double TagNacht::automatisch(const Grenzen& zeiten, double jetzt, QString& rest) {
  const double minutenU = einstWert(settings_, kUebergangMinuten);
  const double U = minutenU * kMinute;
  const double N0 = zeiten.nachtBeginn;
  const double D0 = zeiten.tagBeginn;
  const bool uebergaenge = !zeiten.immerTag && !zeiten.immerNacht && minutenU > 0;
  if (uebergaenge && zwischen(N0, jetzt, N0 + U)) {
    // With night from 18:00 and 30 minutes of transition, 18:10 gives 10/30, so g is about 1.33
    // and rest is "20". The morning branch runs from 2 back to 1 and ends at the start of day.
    const double anteil = minutenFeld(vorwaerts(N0, jetzt)) / minutenU;
    rest = zweiStellen(minutenFeld(vorwaerts(jetzt, N0 + U)));
    fenster_.abdunklungEntladen();
    return anteil > 1 ? 2 : anteil + 1;
  }
  if (uebergaenge && zwischen(D0 - U, jetzt, D0)) {
    const double anteil = minutenFeld(vorwaerts(D0 - U, jetzt)) / minutenU;
    rest = zweiStellen(minutenFeld(vorwaerts(jetzt, D0)));
    fenster_.abdunklungEntladen();
    return anteil > 1 ? 1 : 2 - anteil;
  }
  if (zeiten.immerTag || (!zeiten.immerNacht && zwischen(D0, jetzt, N0))) {
    fenster_.abdunklungEntladen();
    return 1;
  }
  // Extra dimming keeps 15 minutes away from both transitions: with 30-minute transitions and a
  // night from 18:00 to 6:00 it covers 18:45 to 5:15.
  const double rand = U + 15 * kMinute;
  const bool tiefeNacht = zeiten.immerNacht || zwischen(N0 + rand, jetzt, D0 - rand);
  if (isSet(settings_.EinstCheck, kExtraAbdunklung) && tiefeNacht) {
    fenster_.dunkelStarten(false);
  } else {
    fenster_.abdunklungEntladen();
  }
  return 2;
}

void TagNacht::anwenden(double g, double& GammaStand, const QString& rest) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("Gamma"),
                            QStringLiteral("1"));
  if (gamma_ != nullptr) {
    GammaRamp rampe{};
    for (int i = 0; i < 256; ++i) {
      // Dividing by g darkens evenly: the top entry 255 is 65280 at g = 1 and 32640 at g = 2.
      const auto wert = static_cast<quint16>(CLng(256.0 * i / g) & 0xFFFF);
      for (auto& kanal : rampe) kanal[static_cast<std::size_t>(i)] = wert;
    }
    gamma_->setRamp(rampe);
  }
  if (GammaStand < 0) return;  // a forced state stays and gets no notice
  const LanguageTexts& texte = vorlagen_.texts();
  QString text;
  // A rising g means it is getting darker; the end values 2 and 1 have texts of their own, without
  // remaining minutes.
  if (g > GammaStand) {
    text = g != 2 ? SystemAPI::TextVorlage(vorlagen_, texte.text(21, 2), rest) : texte.text(20, 2);
  } else {
    text = g != 1 ? SystemAPI::TextVorlage(vorlagen_, texte.text(23, 2), rest) : texte.text(22, 2);
  }
  hinweise_.Hinweis(text, 2, true, 120);
  GammaStand = g;
}

}  // namespace korvian
