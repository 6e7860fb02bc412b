/*
 * Paints the entries of the message table as icons and, at larger scales, adds extent lines and
 * texts. The layer walks the table once per redraw and hands each entry to one painter object,
 * which asks for the entry's kind and size, fetches the picture and works out the pixel. The
 * graphics mode then picks one of two routes: the graphics wrapper with lines, icon and text in
 * that order, or plain drawing straight on the QPainter. Without pictures the pass ends before a
 * painter object is made.
 */
#include "main/mapwindow/traffic_layer/meldungs_ebene.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_rounding.h"
#include "main/mapwindow/traffic_layer/meldungs_symbol.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/tmc_bilder.h"

namespace korvian {

namespace {

// Windows colour values (red in the low byte).
constexpr qint32 kSchwarz = 0;
constexpr qint32 kRot = 0x0000FF;
constexpr qint32 kGruen = 0x00FF00;
constexpr qint32 kBlau = 0xFF0000;
constexpr qint32 kOrange = 0x0080FF;
constexpr int kSchlichtAusschnitt = 22;  // plain drawing copies this corner of the icon

// One pass over the table: the map's graphics, and one bitmap and one font for every entry.
class MeldungsMaler {
 public:
  MeldungsMaler(KartenMalKontext& kontext, const VerkehrsZeichenLage& lage, const PicList& bilder,
                TempBild* temp, int warnMeldung)
      : k_(kontext), lage_(lage), bilder_(bilder), temp_(temp), warnMeldung_(warnMeldung), s_(kontext.symbolMass) {
    if (!schlicht()) {
      g_.CreateFromHdc(&k_.maler);
      g_.SetQuality(lage_.GrafikModus);
    }
  }
  ~MeldungsMaler() { g_.Dispose(); }
  MeldungsMaler(const MeldungsMaler&) = delete;
  MeldungsMaler& operator=(const MeldungsMaler&) = delete;

  // Entry `index` of the table; false when it shows nothing.
  bool zeichne(const Meldung& m, int index) {
    if (m.Icon.isEmpty()) return false;
    const MeldungsArt art = meldungsArt(m);
    const float groesse = meldungsSymbolGroesse(s_, art);
    // Size 0 means hidden at this scale, so the entry is dropped before its picture is looked up.
    if (groesse <= 0) return false;
    const QImage icon = bilder_.image(m.Icon);
    if (icon.isNull()) return false;
    const BildPunkt p = pixel(m.Lon1, m.Lat1);
    if (schlicht()) return schlichtesSymbol(p, groesse, icon);
    // The lines go first so that the icon lies on top of them.
    if (s_ > 7) ausdehnung(m, groesse);
    // A traffic message never gets the warning square, even when its index is the warned one.
    symbol(p, groesse, icon, art != MeldungsArt::Verkehr && index == warnMeldung_);
    if (s_ > 12) text(m, art, p, groesse);
    return true;
  }

 private:
  bool schlicht() const { return lage_.GrafikModus >= kSchlichtesZeichnen; }

  BildPunkt pixel(double lon, double lat) const {
    return k_.ansicht.KoordZuBild(static_cast<float>(lon), static_cast<float>(lat), BildModus::Fensterpixel);
  }

  void ausdehnung(const Meldung& m, float groesse) {
    const std::vector<QPointF> verlauf = ausdehnungsVerlauf(m);
    if (verlauf.size() < 2) return;
    qint32 farbe = m.SilentMerged != 0 ? kGruen : kBlau;
    // A message colour replaces green and blue alike; 0 counts as unset, so black cannot be chosen
    // this way.
    if (m.Colour != 0) farbe = static_cast<qint32>(m.Colour);
    BildPunkt von = pixel(verlauf.front().x(), verlauf.front().y());
    for (std::size_t i = 1; i < verlauf.size(); ++i) {
      const BildPunkt bis = pixel(verlauf[i].x(), verlauf[i].y());
      g_.DrawLineCaps(farbe, LineCapArrowAnchor, LineCapRound, groesse / 3, CLng(von.x), CLng(von.y), CLng(bis.x),
                      CLng(bis.y));
      von = bis;
    }
  }

  // The place is the icon's top-left corner, not its centre, so a warned icon grows to the right
  // and downwards only.
  void symbol(BildPunkt p, float groesse, const QImage& icon, bool gewarnt) {
    bitmap_.CreateFromHBitmap(icon);
    if (bitmap_.handle() == 0) return;
    bitmap_.MakeTransparent(static_cast<qint32>(PicList::kMaskColour.rgb()));
    // Drawn before the size grows, so the circle is the same for warned and other entries.
    g_.DrawCircle(p.x, p.y, 1, groesse / 5, kSchwarz);
    if (gewarnt) {
      groesse *= 1.5F;
      // One pixel wider than the icon on each side: a POI of 7.5 grows to 11.25, drawn as 11 on a
      // square of 13.
      g_.DrawBox(kOrange, CLng(p.x - 1), CLng(p.y - 1), CLng(groesse + 2), CLng(groesse + 2));
    }
    g_.DrawImageRectI(bitmap_.handle(), CLng(p.x), CLng(p.y), CLng(groesse), CLng(groesse));
    bitmap_.Dispose();
  }

  void text(const Meldung& m, MeldungsArt art, BildPunkt p, float groesse) {
    if (art == MeldungsArt::Verkehr) {
      font_.CreateFont(lage_.schriftName, s_ / 10 + 5);
      // The offset clears the icon: at scale 15 the text is placed 30 + 1.5 + 7 = 38.5 pixels
      // below the place.
      g_.DrawTextBox(verkehrsText(m.Text), kRot, 0, font_, false, p.x, p.y + groesse + s_ / 10 + 7);
    } else if (art == MeldungsArt::Wegpunkt) {
      font_.CreateFont(lage_.schriftName, s_ / 4 + 3);
      g_.DrawTextBox(wegpunktText(m.Title, s_), kBlau, 0, font_, false, p.x, p.y);
    }
    font_.Dispose();
  }

  // Plain drawing: the icon's top-left corner through the scratch picture, keyed by the mask
  // colour, and a circle of radius 2 on the place.
  bool schlichtesSymbol(BildPunkt p, float groesse, const QImage& icon) {
    if (temp_ == nullptr) return false;
    temp_->zeichnen(icon);
    const QImage ecke = MaskiertesBild(temp_->bild().copy(0, 0, kSchlichtAusschnitt, kSchlichtAusschnitt));
    QPainter& maler = k_.maler;
    // The painter belongs to the whole map pass, so its hint, pen and brush are put back
    // afterwards.
    maler.save();
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.drawImage(QRectF(p.x, p.y, groesse, groesse), ecke);
    maler.setPen(QPen(Qt::black, 1));
    maler.setBrush(Qt::NoBrush);
    maler.drawEllipse(QPointF(p.x, p.y), 2, 2);
    maler.restore();
    return true;
  }

  KartenMalKontext& k_;
  const VerkehrsZeichenLage& lage_;
  const PicList& bilder_;
  TempBild* temp_;
  int warnMeldung_;
  float s_;
  cGraphics g_;
  cBitmap bitmap_;
  cFont font_;
};

}  // namespace

bool MeldungsEbene::zeichne(KartenMalKontext& kontext) {
  StepRunner schritte(&log_);
  schritte.checkpoint(QStringLiteral(" / Start Map POI"));
  bool gezeichnet = false;
  const PicList* bilder = quellen_ != nullptr ? quellen_->picList() : nullptr;
  if (bilder != nullptr && !bilder->empty()) {
    const MeldungsListe& liste = quellen_->meldungen();
    MeldungsMaler maler(kontext, lage_, *bilder, quellen_->tempBild(), quellen_->WarnMeldung());
    // The table counts from 1, which lets a warned index of 0 match no entry.
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
      schritte.run([&] {
        if (maler.zeichne(liste[i], i)) gezeichnet = true;
      });
    }
  }
  schritte.checkpoint(QStringLiteral(" / Start Map POI OK"));
  return gezeichnet;
}

}  // namespace korvian
