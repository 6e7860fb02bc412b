#pragma once

#include "main/gps/logs/log_evaluation.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvian {

class NmeaAuswertung;
class TemplateEnvironment;
struct ProgramValues;
namespace SystemAPI {
class UrlOeffner;
}

// The evaluation window `Auswertung`: replays the log being evaluated, shows its summary and
// exports it as a KML file with a placemark per change of position.
class Auswertung : public QDialog {
  Q_OBJECT

 public:
  // `makerServer`: the maker's web address for the document's link and logo (none when empty);
  // `laeuft` is told when an evaluation starts and ends (announcements wait meanwhile).
  Auswertung(ProgramValues& values, const TemplateEnvironment& vorlagen, NmeaAuswertung& auswertung,
             QString logPfad, QString makerServer, SystemAPI::UrlOeffner& oeffner,
             std::function<void(bool)> laeuft = {}, QWidget* parent = nullptr);

  // Activate: runs the evaluation (again).
  void Activate();
  // CClose: cancels a running evaluation, else closes the window.
  void CCloseClick();
  // Google: replays the log into a KML file beside it and opens that.
  void GoogleClick();

  QLabel* InfoLabel() const { return infoLabel_; }
  QPushButton* Google() const { return google_; }
  QPushButton* CClose() const { return cClose_; }
  QRadioButton* Option(int index) const;
  QCheckBox* Check1() const { return check1_; }
  const LogZusammenfassung& zusammenfassung() const { return zusammenfassung_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LogAuswerten(const LogAuswertung::Platzmarken& platzmarken, PlatzmarkenWahl wahl);
  void laufende(bool an);

  ProgramValues& values_;
  const TemplateEnvironment& vorlagen_;
  NmeaAuswertung& auswertung_;
  QString logPfad_;
  QString makerServer_;
  SystemAPI::UrlOeffner& oeffner_;
  std::function<void(bool)> laeuft_;
  bool abbrechen_ = false;
  bool aktiv_ = false;
  LogZusammenfassung zusammenfassung_;

  QLabel* infoLabel_ = nullptr;
  QLabel* label1_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QGroupBox* frame3_ = nullptr;
  QRadioButton* option_[8] = {};
  QCheckBox* check1_ = nullptr;
  QPushButton* google_ = nullptr;
  QPushButton* cClose_ = nullptr;
};

}  // namespace korvian
