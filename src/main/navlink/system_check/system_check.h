#pragma once

#include "main/navlink/system_check/balance.h"
#include "main/navlink/system_check/navi_writers.h"
#include "main/navlink/system_check/syscheck_report.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/serial/forwarding_setup.h"
#include "platform/sound/mixer.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace korvian {

// The GPS loop's values the check reads, through the main window.
struct SystemCheckWerte {
  int GPSPortNr = 0;
  bool TMCAktiv = false;
  int InternetTMCStatus = 0;
  bool tmcEinstellung217 = false;  // check settings 217, 218, 256
  bool tmcEinstellung218 = false;
  bool tmcEinstellung256 = false;
  bool splitterEinstellung215 = false;  // check setting 215: the splitter's ports are used
  int XPortNr = 99;
  std::array<int, 10> PortTabelle{};  // slots 1..8 the splitter's outputs, 9 the pair's navigation side
  int VirtPortNr = 99;
  int VirtGPSNr = 99;
  QString gpsEinstellung;  // value setting 211, e.g. "4800,n,8,1"
  double TagesKm = 0;      // -999: started with "/balance"
};

// What the dialog works with; the references outlive it.
struct SystemCheckTeile {
  const LanguageTexts& texte;
  WindowPrompts& prompts;
  QString programmOrdner;
  std::function<SystemCheckWerte()> werte;
  PortpaarAufbau& paar;
  NaviSchreiber& schreiber;
  Mixer& mixer;
  std::optional<wine::WinePrefix> prefix;  // none: no Wine prefix
  // Lines 1 to 7 of the report, given the prefix's program folder as a Linux path.
  std::function<QStringList(const QString& programFiles)> kopf;
  const TemplateEnvironment& vorlagen;  // fills the writers' questions
  QString schriftart = {};              // value settings 5 and 6: the dialog's font
  QString schriftgroesse = {};
  // After the undo of the menu integration, for the program's own copy of the stored values.
  std::function<void()> integrationGeaendert = {};
  // The device of COMn (the port table); without it the receiver's port is not looked at.
  std::function<QString(int portNr)> portGeraet = {};
};

// The run state of a check, filled by `Pruefen` and the writers.
struct SystemCheckLauf {
  bool gpsPortNutzbar = false;
  bool tmcAktiv = false;
  QString gpsBaud;
  bool splitterFlag = false;
  SyscheckBefund befund;
};

// "GPS System-Check": checks what the outside navigation programs need, runs their
// configuration writers and writes `Syscheck.txt`. Rows carry the object names of their
// label and picture; a picture's property "ok" tells which of the two it shows.
class SystemCheck : public QDialog {
 public:
  static inline const QString kProgrammKey = QStringLiteral("Software\\Korvian\\Programm");

  explicit SystemCheck(SystemCheckTeile teile, QWidget* parent = nullptr);

  // The whole check (also the Click of "Start").
  void Pruefen();
  // Whether the receiver's port exists, is held by no other process and may be opened: the
  // row "PortLabel", and one message with the remedy of each finding.
  void P_Port();
  // Sets the splitter flag when the navigation port is one of slots 1 to 9 of `PortTabelle`.
  void SplitterPortCheck(int naviPort);
  // Equalises left and right of output `deviceId`; its OK picture is `WarnImage`'s.
  BalanceErgebnis Balance(int deviceId);

  // The path buttons and the undo of the menu integration (double click on "Navi-Integration").
  void NavPfadClick();
  void RCPfadClick();
  void IntegrationZuruecknehmen();

  SystemCheckLauf& lauf() { return lauf_; }
  const SystemCheckTeile& teile() const { return teile_; }
  bool mapOhneSplitter() const;
  const QString& navigonPfad() const { return navigonPfad_; }
  // Shows the OK or the error picture on a row's picture.
  void bildSetzen(QLabel* bild, bool ok);
  QLabel* label(const QString& name) const;
  QLabel* bild(const QString& name) const;

 protected:
  // Centred over the main window each time it is shown, unless that is minimised.
  void showEvent(QShowEvent* ereignis) override;

 private:
  void aufbauen();
  void laden();
  // The prefix's Linux path of a Windows path; empty without a prefix.
  QString laufwerkspfad(const QString& windowsPfad) const;
  // The prefix's Program Files and Program Files (x86) as Windows paths; empty without one.
  QStringList programmOrdner() const;
  // The first of a default program path that exists: as written, then with the same tail
  // below each program folder of the prefix; empty when none does.
  QString vorhandenerStandardpfad(const QString& windowsPfad) const;
  std::optional<QString> programmDateiWaehlen(const QString& filter, const QString& gespeichert);

  SystemCheckTeile teile_;
  SystemCheckLauf lauf_;
  QString navigonPfad_;  // the Navigon folder, "X" = none
  QCheckBox* mapOhneSplitter_ = nullptr;
  QLabel* wineLabel_ = nullptr;
};

}  // namespace korvian
