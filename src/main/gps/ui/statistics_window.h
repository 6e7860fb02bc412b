#pragma once

#include "main/gps/statistics/statistics_table.h"
#include "main/gps/ui/statistics_chart.h"
#include "main/shell/main_window/control_array.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace korvian {

struct ProgramValues;
class Tagesstatistik;
class TemplateEnvironment;
class WindowPrompts;

// What the statistics window asks of the main window.
struct StatistikHauptfenster {
  QWidget* fenster = nullptr;
  std::function<void(int keyCode, int shift)> Form_KeyDown;
  std::function<void()> StarteMenu;
};

// The window `Statistik`: averages per day, month and year of distance, driving time and
// standstill, altitude values, records, acceleration times and the chart of the last days or
// months, rebuilt from the month files every minute.
class Statistik : public QWidget {
  Q_OBJECT

 public:
  // `laufend`: the day's running statistics (current distance and time without a stop, day
  // distance; a Reset starts a new counting run); nullptr shows none.
  Statistik(ProgramValues& values, const TemplateEnvironment& vorlagen, WindowPrompts& prompts,
            Tagesstatistik* laufend, StatistikHauptfenster haupt, QWidget* parent = nullptr);
  ~Statistik() override;

  // Form_Load: placement, button captions, texts and the first data.
  void laden();

  void StatLesen();
  void Wertelesen();
  void Beschriftung();
  void Datenerzeugen();
  void StatGrafik();

  QLabel* Wert(int index) const { return wert_.at(index); }
  QLabel* Label(int index) const { return label_.at(index); }
  QGroupBox* Frame(int index) const { return frame_.at(index); }
  QLabel* StatPic() const { return statPic_; }
  QRadioButton* Opt7() const { return opt7_; }
  QRadioButton* Opt14() const { return opt14_; }
  QRadioButton* OptMon() const { return optMon_; }
  QRadioButton* OptJahr() const { return optJahr_; }
  QCheckBox* SBalken() const { return sBalken_; }
  QCheckBox* SCheck() const { return sCheck_; }
  QPushButton* Command1() const { return command1_; }
  QPushButton* Command2() const { return command2_; }
  QLabel* Stkm() const { return stkm_; }
  QLabel* StZeit() const { return stZeit_; }
  QLabel* StTag() const { return stTag_; }
  const Statistiktabelle& tabelle() const { return tabelle_; }

  // Command2: asks, then empties every statistics value and moves the month files aside.
  void Reset();
  // A double click on `Wert` i: the slot (and for records its date) is cleared.
  void WertLoeschen(int index);
  // The tool tip of the chart for the pointer at (x, y) in twips.
  void StatPicMausBewegung(double x, double y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A switch of the language: the window's texts and values again in the new one.
  void customEvent(QEvent* event) override;

 private:
  void aufbauen();
  void knopfTexte();
  QString sprache(const QString& key, const QString& vorgabe) const;
  QString wertText(const QVariant& wert, const QString& format) const;
  QString tageVorlage() const;
  QString einzahl(const QString& key, const QString& mehrzahl, qint64 anzahl) const;
  QString wertFormat(int key, const QString& tageszahl) const;
  StatZeitraum zeitraum() const;
  StatTexte statTexte() const;

  ProgramValues& values_;
  const TemplateEnvironment& vorlagen_;
  WindowPrompts& prompts_;
  Tagesstatistik* laufend_;
  StatistikHauptfenster haupt_;
  Statistiktabelle tabelle_;
  StatSpalten spalten_;
  QString statTitel_;
  QString vorlageMonate_;
  QString vorlageTage_;

  ControlArray<QGroupBox> frame_;
  ControlArray<QLabel> label_;
  ControlArray<QLabel> wert_;
  QLabel* labNow_ = nullptr;
  QLabel* stkm_ = nullptr;
  QLabel* stZeit_ = nullptr;
  QLabel* stTag_ = nullptr;
  QLabel* statPic_ = nullptr;
  QWidget* picture1_ = nullptr;
  QRadioButton* opt7_ = nullptr;
  QRadioButton* opt14_ = nullptr;
  QRadioButton* optMon_ = nullptr;
  QRadioButton* optJahr_ = nullptr;
  QCheckBox* sBalken_ = nullptr;
  QCheckBox* sCheck_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QTimer* timer1_ = nullptr;
};

}  // namespace korvian
