#pragma once

#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/serial/forwarding_setup.h"
#include "platform/serial/port_table.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvian {

struct EmulPortTeile {
  const LanguageTexts& texte;
  WindowPrompts& prompts;
  QString programmName;
  const ComPortTabelle& tabelle;
  PortpaarAufbau& paar;
  std::optional<wine::WinePrefix> prefix;  // none: nothing to publish for Windows programs
  std::function<int()> gpsPortNr;
  QString programmOrdner = {};  // holds the dialog's own picture
  QString schriftart = {};      // value settings 5 and 6: the dialog's font
  QString schriftgroesse = {};
};

// "Virtueller Port": sets up the virtual port pair, this program's side ("Virtual Port",
// `Combo1`) and the navigation program's ("Software Port", `Combo2`). Apply stores the set-up
// (`PairPort1`, `PairPort2`), brings the pair up at once and publishes the software port in
// the Wine prefix; "Deinstallieren" takes pair, set-up and publication down, with a shift key
// held it re-creates the pair instead.
class EmulPort : public QDialog {
 public:
  explicit EmulPort(EmulPortTeile teile, QWidget* parent = nullptr);

  void TestAktiv();
  void TestPort();
  void EinstOKClick();
  // A click of "Deinstallieren" with the keyboard modifiers held then.
  void PortDeinstAusloesen(Qt::KeyboardModifiers modifiers);

  QComboBox* combo1() const { return combo1_; }
  QComboBox* combo2() const { return combo2_; }
  // The dialog's own picture below the program folder.
  static inline const QString kBildDatei = QStringLiteral("Data/VirtualPort/PortPair.png");

 protected:
  // Centred over the main window each time it is shown, unless that is minimised.
  void showEvent(QShowEvent* ereignis) override;

 private:
  void aufbauen();
  void laden();
  // Publishes COMn of the pair's software side in the prefix; false after reporting a failure.
  bool veroeffentlichen(int alterSoftwarePort, int softwarePort);
  void fehlerMelden(const QString& beschreibung, int nummer);
  QList<int> freiePorts() const;

  EmulPortTeile teile_;
  QComboBox* combo1_ = nullptr;
  QComboBox* combo2_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QPushButton* einstOK_ = nullptr;
  QPushButton* portDeinst_ = nullptr;
};

}  // namespace korvian
