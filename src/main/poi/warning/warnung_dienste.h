#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace korvian {

class MeldungsListe;
struct LanguageTexts;
struct SettingsArrays;

// What the POI warning window reaches in the program; tests plug in a fake.
class WarnungDienste {
 public:
  virtual ~WarnungDienste() = default;
  virtual SettingsArrays& settings() = 0;
  virtual const LanguageTexts& texte() const = 0;
  // `Zeichenmodus`: 10 plain drawing, below 10 the drawing classes.
  virtual int& Zeichenmodus() = 0;
  virtual const MeldungsListe& meldungen() const = 0;
  // The fix speed as the program keeps it (miles per hour with the miles setting).
  virtual double geschwindigkeit() const = 0;
  // The traffic window's picture of `icon` (`PicList`), a null image when it has none.
  virtual QImage symbol(const QString& icon) const = 0;
  virtual void Hinweis(const QString& text, int kategorie, bool mitTon, int sekunden) = 0;
  // The window in front now into `VordergrundFenster`.
  virtual void vordergrundMerken() = 0;
  virtual void NaviVordergrund(int schritte) = 0;
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  // The close box: untick POI menu item 2 and unload the window (later, not inside its handler).
  virtual void schliessen() = 0;
  // POI menu item 3: the traffic window with its POI list.
  virtual void poiListeZeigen() = 0;
  // A minimised main window restored, brought to the front and shown.
  virtual void hauptfensterHerholen() = 0;
  // The full-screen touch menu with the given menu number.
  virtual void touchMenue(int menuNummer) = 0;
  // A message box with an error icon.
  virtual void fehlerMeldung(const QString& titel, const QString& text) = 0;
  // Where a window of `groesse` (pixels) covers nothing the main window shows: in the menu bar
  // past its items, the window's top at the bar's; none when the bar is hidden or has no such room.
  virtual std::optional<QPoint> freierPlatz(const QSize& groesse) const = 0;
};

}  // namespace korvian
