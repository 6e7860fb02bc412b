/*
 * Works out where and how the parts of the warning window are drawn, as one `WarnungLayout` value.
 * Reading goes in layers: the design layout is copied, the background picture's colours and font
 * go over it, and an active INI layout goes over both, with many of its missing keys keeping the
 * value of the layer below. Nothing is kept between calls, so a call starts again from the design
 * it is given. The bar of the empty state is derived afterwards from a finished layout, by
 * arithmetic and font metrics alone.
 */
#include "main/poi/warning/warnung_layout.h"

#include "common/files/file_functions.h"
#include "common/files/ini_file.h"
#include "common/files/path_functions.h"
#include "common/text/number_text.h"
#include "common/vb/vb_val.h"
#include "main/poi/warning/ganze_zahl.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <utility>

namespace korvian {

namespace {

// Names the section in `Korvian.ini` and also the one in `Colors.ini` that holds the labels' font.
const QString kAbschnitt = QStringLiteral("MiniPoiWindow");

class IniLeser {
 public:
  IniLeser(QString datei, QString abschnitt) : datei_(std::move(datei)), abschnitt_(std::move(abschnitt)) {}
  QString text(const char* key, const QString& vorgabe) const {
    return SystemAPI::INILesen(datei_, abschnitt_, QString::fromLatin1(key), vorgabe);
  }
  // The present value goes in as the default text, so a missing key leaves the target of `zahl`
  // and `ganz` as the layer below set it.
  double wertLesen(const char* key, double wert) const { return SystemAPI::ZahlAusText(text(key, QString::number(wert))); }
  void zahl(const char* key, double& wert) const { wert = wertLesen(key, wert); }
  void ganz(const char* key, int& wert) const { wert = ganzeZahl(wertLesen(key, wert)); }

 private:
  QString datei_;
  QString abschnitt_;
};

// The keys come as left, top, height, width, while `QRect` takes width before height; swapping two
// arguments would still compile.
void rechteckLesen(const IniLeser& ini, const char* links, const char* oben, const char* hoehe, const char* breite,
                   QRect& rect) {
  // Places and sizes beyond any screen are damaged values; held so that an edge stays an int.
  constexpr int kGroessteLage = 1 << 20;
  int x = rect.x(), y = rect.y(), h = rect.height(), w = rect.width();
  // Pointers to the four locals, so the loop's reading and clamping land in them before the
  // rectangle is rebuilt.
  const std::pair<const char*, int*> felder[] = {{links, &x}, {oben, &y}, {hoehe, &h}, {breite, &w}};
  for (const auto& [key, wert] : felder) {
    ini.ganz(key, *wert);
    *wert = std::clamp(*wert, -kGroessteLage, kGroessteLage);
  }
  rect = QRect(x, y, w, h);
}

// Without an existing picture file the colours stay at the defaults of `WarnFarben`. With one, all
// four text colours are replaced even if its section lacks the keys: the distance colours then
// become 65535 (255 + 255 * 256, yellow) and the title colours white. The section is the bare file
// name, as in [Blau.bmp].
void hintergrundLesen(WarnungLayout& layout, const WarnungQuellen& quellen) {
  if (quellen.hintergrund.isEmpty() || !DateiExistiert(quellen.hintergrund)) return;
  layout.hintergrundBild = quellen.hintergrund;
  const IniLeser bild(quellen.farbenIni, NurDateiname(quellen.hintergrund));
  WarnFarben& f = layout.farben;
  f.normalEntf = ganzeZahl(SystemAPI::ZahlAusText(bild.text("1_Dist_Color", QStringLiteral("65535"))));
  f.warnEntf = ganzeZahl(SystemAPI::ZahlAusText(bild.text("1_Warn_Color", QStringLiteral("65535"))));
  f.normalTitel = ganzeZahl(SystemAPI::ZahlAusText(bild.text("2_Text_Color", QStringLiteral("16777215"))));
  f.warnTitel = ganzeZahl(SystemAPI::ZahlAusText(bild.text("2_Warn_Color", QStringLiteral("16777215"))));
  layout.entf.schrift = IniLeser(quellen.farbenIni, kAbschnitt).text("TextFont", layout.entf.schrift);
  layout.info.schrift = layout.entf.schrift;
}

// The report goes out before the reset because it quotes the refused value, for example -5. Zero
// is accepted, being black.
void farbePruefen(qint32& farbe, const char* name, const std::function<void(const QString&)>& wertFehler) {
  if (farbe >= 0) return;
  wertFehler(QStringLiteral("Please change %1 - value in INI-File. Current: %2").arg(QLatin1String(name)).arg(farbe));
  farbe = 0;
}

void aktivesLayoutLesen(WarnungLayout& layout, const IniLeser& ini,
                        const std::function<void(const QString&)>& wertFehler) {
  WarnFarben& f = layout.farben;
  f.warnHintergrund = ganzeZahl(Val(ini.text("WarnColor", QString::number(f.warnHintergrund))));
  f.normalHintergrund = ganzeZahl(Val(ini.text("BackColor", QString())));
  // A design without a position starts at 0,0 here. From then on the layout has a position, even
  // if the INI file names neither WindowLeft nor WindowTop.
  QRect fenster(layout.fensterPosition.value_or(QPoint()), layout.fenster);
  rechteckLesen(ini, "WindowLeft", "WindowTop", "WindowHeight", "WindowWidth", fenster);
  layout.fenster = fenster.size();
  layout.fensterPosition = fenster.topLeft();
  rechteckLesen(ini, "TextLeft", "TextTop", "TextHeight", "TextWidth", layout.entf.rect);
  // Without this key the colour becomes 255, not the picture's distance colour; TextWarnColor
  // below does fall back to the picture's.
  f.normalEntf = ganzeZahl(SystemAPI::ZahlAusText(ini.text("TextFontColor", QStringLiteral("255"))));
  layout.entf.schrift = ini.text("TextFont", layout.entf.schrift);
  ini.zahl("TextFontSize", layout.entf.groesse);
  ini.ganz("TextWarnColor", f.warnEntf);
  rechteckLesen(ini, "InfoLeft", "InfoTop", "InfoHeight", "InfoWidth", layout.info.rect);
  layout.info.schrift = ini.text("InfoFont", layout.info.schrift);
  ini.zahl("InfoFontSize", layout.info.groesse);
  ini.ganz("InfoFontColor", f.normalTitel);
  ini.ganz("InfoWarnColor", f.warnTitel);
  rechteckLesen(ini, "SymbolLeft", "SymbolTop", "SymbolHeight", "SymbolWidth", layout.symbol);
  rechteckLesen(ini, "DirectionLeft", "DirectionTop", "DirectionHeight", "DirectionWidth", layout.richtung);
  layout.richtungsBild = ini.text("DirectionPicture", QString());
  // Needs the window width read above: a width of 300 puts the 16 pixel box at 282 to 297, two
  // pixels short of the edge.
  layout.cClose.moveLeft(layout.fenster.width() - 18);
  // Checked after all reading, so negative colours from the picture's section are caught as well.
  // The order of these calls is the order of the messages.
  farbePruefen(f.warnEntf, "TextWarnColor", wertFehler);
  farbePruefen(f.warnTitel, "TextInfoColor", wertFehler);
  farbePruefen(f.normalEntf, "TextFontColor", wertFehler);
  farbePruefen(f.normalTitel, "InfoFontColor", wertFehler);
}

}  // namespace

WarnungLayout WarnungLayoutLesen(const WarnungLayout& design, const WarnungQuellen& quellen,
                                 const std::function<void(const QString&)>& wertFehler) {
  WarnungLayout layout = design;
  layout.farben = WarnFarben{};
  layout.hintergrundBild.clear();
  layout.richtungsBild.clear();
  const IniLeser ini(quellen.programmIni, kAbschnitt);
  layout.cCloseSichtbar = ini.text("ExitVisible", QStringLiteral("1")) == QLatin1String("1");
  // Applies to both labels even when the INI layout is not active, in place of the design's own 5
  // and 4.
  layout.entf.tag = layout.info.tag = ini.text("Shadow", QString());
  // Has to run before the active layout, which takes the picture's colours and font as its
  // defaults.
  hintergrundLesen(layout, quellen);
  if (ini.text("Active", QStringLiteral("0")) == QLatin1String("1")) aktivesLayoutLesen(layout, ini, wertFehler);
  return layout;
}

WarnungLayout leerBalkenLayout(const WarnungLayout& layout, int hoehe, const QString& entf) {
  // Points of a font whose line fits `hoehe` pixels (at 96 dots per inch a point is 4/3 pixel,
  // a line about 1.2 times the size).
  constexpr double kPunktProBalkenPixel = 0.75 / 1.2;
  // A bar of 19 pixels gives 19 * 0.625 = 11.875 points, so the design's 14.25 and 12 both shrink
  // to that; smaller fonts keep their size.
  const double groesse = hoehe * kPunktProBalkenPixel;
  WarnungLayout balken = layout;
  const auto zeile = [&](WarnBeschriftung& b, int links, int rechts) {
    b.rect = QRect(QPoint(links, 0), QPoint(rechts, hoehe - 1));
    b.groesse = std::min(b.groesse, groesse);
  };
  const int rechts = layout.cCloseSichtbar ? layout.cClose.left() - 1 : layout.fenster.width() - 1;
  // Sets the reduced font size first, as the text must be measured in the font it will be drawn
  // in. The rectangle is replaced once the width is known.
  zeile(balken.entf, layout.symbol.left(), layout.symbol.right());
  QFont schrift(balken.entf.schrift);
  schrift.setBold(balken.entf.fett);
  schrift.setPointSizeF(balken.entf.groesse);
  const int braucht = QFontMetrics(schrift).horizontalAdvance(entf);
  // A gap as between the symbol's column and the title's; the title keeps at least half the bar.
  const int abstand = std::max(0, layout.info.rect.left() - layout.symbol.right() - 1);
  // The symbol's right edge is the lower limit of the clamp below, so the upper limit must not
  // fall under it, or `std::clamp` would be undefined.
  const int haelfte = std::max(layout.symbol.right(), (layout.symbol.left() + rechts) / 2);
  // In the design layout (symbol 12 to 42, close box at 201) the limits are 42 and 106: a text of
  // 6 pixels ends at 42, one of 50 at 62, one of 200 at 106. With the gap of 8 the title then
  // starts at 51, 71 or 115.
  const int entfRechts = std::clamp(layout.symbol.left() + braucht, layout.symbol.right(), haelfte);
  zeile(balken.entf, layout.symbol.left(), entfRechts);
  zeile(balken.info, std::max(layout.info.rect.left(), entfRechts + 1 + abstand), rechts);
  return balken;
}

}  // namespace korvian
