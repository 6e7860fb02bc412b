#pragma once

#include "main/designs/touchscreen/touch_board.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace korvian {

struct LanguageTexts;

// The map window's on-screen keyboard: the picture box `TouchKey` under the map and the
// keyboard drawn into it. The box's tag names the field the keys edit ("State", "City",
// "Street", "Titel", "Bemerkung"); each key goes to `eingabe` with that name.
class KartenTastatur final : public QObject {
 public:
  using Eingabe = std::function<void(const QString& feld, int PressKey, const QString& CKey)>;
  struct Umgebung {
    QWidget& fenster;  // the map window: the box's parent, its inner height
    QWidget& karte;    // the map picture, shrunk while the keyboard shows
    const LanguageTexts& texts;
    std::function<bool()> qwertz;  // check setting 140: the QWERTZ layout
    Eingabe eingabe;
  };

  explicit KartenTastatur(Umgebung umgebung);
  ~KartenTastatur() override;

  // Shows the keyboard for the field; an empty name lays the shown keyboard out again.
  void ShowTouchPad(const QString& feld);
  bool sichtbar() const;
  void verbergen();
  // Offers only these letters when the keyboard edits the field.
  void bieteAn(const QString& feld, const QString& buchstaben);

  const QString& feld() const { return feld_; }
  QLabel& TouchKey() const { return *TouchKey_; }
  const TouchBoard* board() const { return board_.get(); }

 private:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;
  void ordneAn();

  Umgebung u_;
  QLabel* TouchKey_;
  std::unique_ptr<TouchBoard> board_;
  QString feld_;
};

}  // namespace korvian
