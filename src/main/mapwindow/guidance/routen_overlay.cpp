/*
 * Draws guidance over the finished map and, in the same pass, updates shared state and issues
 * warnings. zeichne fills a Zeichnung with canvas, font and two edges: T moves down as boxes are
 * added at the top, B moves up as lines and the panel are stacked at the bottom. The order of its
 * calls therefore fixes the layout, and each part relies on the edges left by the one before. The
 * manoeuvre step reports whether it drew a panel, which decides on the status line. Dimming and
 * speed warnings keep their state in Lage's references, so they act on changes rather than on
 * every draw.
 */
#include "main/mapwindow/guidance/routen_overlay.h"
#include "main/mapwindow/guidance/routen_overlay_zeichnung.h"

#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/guidance/routen_ansage.h"
#include "main/shell/program_values/navigation_state.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/languages/text_templates.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace korvian {
namespace {

constexpr qint32 argb(quint32 wert) { return static_cast<qint32>(wert); }
constexpr qint32 kBox = argb(0xA9000000);
constexpr qint32 kBoxText = argb(0xEEEEEEEE);
constexpr qint32 kStatusBox = argb(0x88220000);
constexpr qint32 kWeiss = 0xFFFFFF;

// Check settings.
constexpr int kObereBoxen = 101, kZielBox = 102, kStrassenBox = 103, kUntereZeilen = 105, kRoutenZeile = 106,
              kFahrtZeile = 107, kTempoSchild = 110, kTempoWarnung = 111, kMeilen = 204, kTunnel = 207;
// Value settings.
constexpr int kBaender = 101, kToleranzen = 104;

// Value settings are kept as text and converted at each use. They are a separate array from the
// check settings, so 101 to 103 mean different things in the two.
double wert(const SettingsArrays& s, int nummer) { return SystemAPI::ZahlAusText(s.EinstWerte[1].value(nummer)); }

}  // namespace

QString RoutenOverlay::sprache(int zeile) const { return l_.vorlagen.texts().text(zeile, kSpokenColumn); }

void RoutenOverlay::melde(const QString& text, int kategorie, bool ton, int sekunden) {
  l_.hinweise.Hinweis(text, kategorie, ton, sekunden);
}

bool RoutenOverlay::zeichne(KartenMalKontext& k) {
  // In drawing mode 10 nothing is drawn, and stages, dimming and warnings stand still as well.
  if (l_.zeichenmodus && l_.zeichenmodus() == 10) return false;
  Zeichnung z;
  z.g.CreateFromHdc(&k.maler);
  z.W = static_cast<float>(k.maler.device()->width());
  z.H = static_cast<float>(k.maler.device()->height());
  z.B = z.H;
  // The size grows with the width, about 10.7 at 400 pixels, and stops at 20 from 1050 pixels on.
  z.schrift.CreateFont(l_.schriftName, std::min(20.0f, 5 + z.W / 70));
  tunnel();
  // A pending manoeuvre without positions is not current: neither drawn nor staged.
  const bool anweisung = l_.navi.Anweisung.size() > 1 && (!l_.positionKommt || l_.positionKommt());
  if (isSet(l_.settings.EinstCheck, kObereBoxen)) obereBoxen(z);
  // Must come before manoever, whose panel is stacked on these lines. The flag keeps the left
  // column free for the sign.
  if (isSet(l_.settings.EinstCheck, kUntereZeilen)) untereZeilen(z, anweisung);
  // The map server's status takes precedence; the other one is used when it is empty.
  const QString status = !l_.OSMStatus.isEmpty() ? l_.OSMStatus : l_.GarminStatus;
  bool schild = false;
  if (anweisung) schild = manoever(z, status);
  if (!schild && !status.isEmpty()) statusZeile(z, status);
  // Tests the instruction alone, not the positions, so the previous window can also return while
  // no fixes arrive.
  if (l_.navi.Anweisung.size() > 1 && isSet(l_.settings.EinstCheck, 245)) zurueckNachAblauf();
  if (isSet(l_.settings.EinstCheck, kTempoSchild) && l_.strasse.Tempo >= 1) tempoSchild(z);
  z.schrift.Dispose();
  z.g.Dispose();
  return true;
}

void RoutenOverlay::tunnel() {
  // At standstill nothing changes, so a car waiting inside a tunnel keeps the dimmed state.
  if (l_.fix.Geschwindigkeit <= 0 || !l_.vollansicht() || !isSet(l_.settings.EinstCheck, kTunnel)) return;
  const bool imTunnel = l_.strasse.TempoZiffer == 2 || l_.strasse.TempoZiffer == 6;
  // Values of 0 and above switch to -2 once; other negative states are left alone. Setting the
  // factor to -1 makes the next tick compute it anew.
  if (imTunnel && l_.GammaStand >= 0) {
    l_.GammaStand = -2;
    l_.GammaFaktor = -1;
  } else if (!imTunnel && l_.GammaStand == -2) {
    l_.GammaStand = 2;
    l_.GammaFaktor = -1;
  }
}

void RoutenOverlay::obereBoxen(Zeichnung& z) {
  const QString ziel = l_.zielText();
  if (isSet(l_.settings.EinstCheck, kZielBox) && !ziel.isEmpty()) {
    z.T = static_cast<float>(z.g.DrawTextBox(ziel, kBoxText, kBox, z.schrift, true, 0, z.T, z.W, 0, true, true, false, true));
  }
  const AktStrasseRec& s = l_.strasse;
  if (s.Name.isEmpty() || !l_.showStreet() || !isSet(l_.settings.EinstCheck, kStrassenBox)) return;
  qint32 text = kBoxText, hinten = argb(0x88000000);
  // Art selects the background; Art 2 also turns the text black, because the default light text
  // would be hard to read on that light ground.
  if (s.Art == 1) {
    hinten = argb(0xBB0000FF);
  } else if (s.Art == 2) {
    text = argb(0xFF000000);
    hinten = argb(0xAAEEEE00);
  }
  z.T += static_cast<float>(z.g.DrawTextBox(s.Name, text, hinten, z.schrift, true, 0, z.T, z.W, 0, true, true, false, true));
}

void RoutenOverlay::untereZeilen(Zeichnung& z, bool manoeverGezeigt) {
  // Beside the sign the lines start at 50, so a 400 pixel picture leaves them 350. Without a
  // manoeuvre they start at -1 and cover the full width.
  const float L = manoeverGezeigt ? 50 : -1;
  const QString info = l_.zielInfo();
  QString fahrt = l_.fahrtInfo();
  if (!l_.strasse.Name.isEmpty()) fahrt += QStringLiteral(" - ") + l_.strasse.Name;
  // The lines are as high as the route line; without a route (no text) as the trip line, which
  // would else lie below the picture.
  const float h = static_cast<float>(Fix(1.2 * z.hoehe(info.isEmpty() ? fahrt : info, z.W - L)));
  const auto zeile = [&](const QString& text) {
    // The edge moves up before drawing, so each further call lands above the previous one.
    z.B -= h;
    z.g.DrawBox(kBox, static_cast<qint32>(L), static_cast<qint32>(z.B), static_cast<qint32>(z.W - L),
                static_cast<qint32>(h), true);
    z.g.DrawString(text, kWeiss, z.schrift, 2, 0, static_cast<qint32>(L), static_cast<qint32>(z.B + h / 10),
                   static_cast<qint32>(z.W - L), static_cast<qint32>(h));
  };
  // Called first, so the trip line is the lowest and the route line stands on top of it.
  if (isSet(l_.settings.EinstCheck, kFahrtZeile)) zeile(fahrt);
  if (isSet(l_.settings.EinstCheck, kRoutenZeile) && !info.isEmpty()) zeile(info);
}

void RoutenOverlay::statusZeile(Zeichnung& z, const QString& status) {
  const QFileInfo box(QDir(l_.programmPfad).filePath(QStringLiteral("Maps/OSM/Feedgate.xml")));
  // A missing file counts as 0.0 MB. One of 52,400,000 bytes shows as 50.0 MB.
  const QString mb = Format(box.exists() ? box.size() / 1.048e6 : 0.0, QStringLiteral("0.0")) + QStringLiteral(" MB");
  const LanguageTexts& t = l_.vorlagen.texts();
  // The status serves as the template itself: texts 142 and 143 and the file size fill its
  // placeholders #1 to #3.
  const QString text = SystemAPI::Zeilenumbrueche(SystemAPI::TextVorlage(
      l_.vorlagen, status, t.text(142, kMessageColumn), t.text(143, kMessageColumn), mb));
  const float h3 = 1.12f * z.hoehe(text);
  // Drawn upwards from z.B without moving it, as nothing else is stacked at the bottom afterwards.
  z.g.DrawBox(kStatusBox, 0, static_cast<qint32>(z.B - h3), static_cast<qint32>(z.W), static_cast<qint32>(h3), true);
  z.g.DrawString(text, kBoxText, z.schrift, 2, 0, 0, static_cast<qint32>(z.B - h3), static_cast<qint32>(z.W),
                 static_cast<qint32>(h3));
}

void RoutenOverlay::tempoSchild(Zeichnung& z) {
  AktStrasseRec& s = l_.strasse;
  TempoBaender b;
  // Reads three speed bands from values 101 to 103 and their tolerances from 104 to 106.
  for (int i = 0; i < 3; ++i) {
    b.baender[i] = wert(l_.settings, kBaender + i);
    b.toleranzen[i] = wert(l_.settings, kToleranzen + i);
  }
  const bool ueber = zuSchnell(b, s.Tempo, l_.fix.Geschwindigkeit);
  if (!ueber) {
    // Dropping below the limit rearms the warning, so it comes once per excess and not on every
    // draw.
    s.Gewarnt = 0;
  } else if (isSet(l_.settings.EinstCheck, kTempoWarnung) && s.Gewarnt == 0) {
    s.Gewarnt = -1;
    const bool meilen = isSet(l_.settings.EinstCheck, kMeilen);
    const QString text = SystemAPI::TextVorlage(l_.vorlagen, sprache(40),
                                                QString::number(meilen ? CInt(s.Tempo * 0.621) : s.Tempo),
                                                sprache(meilen ? 28 : 29));
    melde(text, 205, true, 10);
    const QString bild = QDir(l_.programmPfad).filePath(QStringLiteral("POI/Speedlimit.bmp"));
    // The picture needs both the file and the services; the spoken warning above has gone out in
    // either case.
    if (QFileInfo::exists(bild) && l_.dienste) l_.dienste->WarnShow(bild, text);
  }
  // Hangs below the top boxes and moves down with them.
  const float y = z.T + 40;
  z.g.DrawCircle(40, y, 36, 36, kWeiss);
  z.g.DrawCircle(40, y, 7, 62, 0x0000FF);
  cFont zahl;
  // Three digits get a smaller font to fit the sign.
  zahl.CreateFont(l_.schriftName, s.Tempo < 100 ? 26 : 22, true);
  // The number is centred in the sign.
  z.g.DrawString(QString::number(s.Tempo), ueber ? 0x0000FF : 0x000000, zahl, 2, 1, 40 - 36, static_cast<qint32>(y - 36),
                 72, 72);
  zahl.Dispose();
}

}  // namespace korvian
