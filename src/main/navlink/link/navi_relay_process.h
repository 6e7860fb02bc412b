#pragma once

#include "platform/wineprefix/wine_prefix.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>
#include <memory>

namespace korvian {

// The message relay in the prefix: the prefix's Wine program runs the relay (a Windows program
// beside this program) with the Windows path of the relay file. A relay that ends while it
// should run is started once more; when that one ends too, `gescheitert` gets the reason and
// the relay stays down until the next `starten`.
class NaviRelayProzess : public QObject {
  Q_OBJECT

 public:
  static constexpr int kEndeWarteMs = 3000;

  NaviRelayProzess(wine::WinePrefix prefix, QString relayProgramm, std::function<void(const QString&)> gescheitert);
  ~NaviRelayProzess() override;

  // False when the relay program is missing or the file has no Windows path in the prefix.
  bool starten(const QString& relayDatei);
  // Ends the relay without a restart; it ends by itself once the program closed its connection.
  void beenden();
  bool laeuft() const { return prozess_ && prozess_->state() != QProcess::NotRunning; }
  int neustarts() const { return neustarts_; }

 private:
  void prozessStarten();
  void prozessEndete(const QString& grund);

  wine::WinePrefix prefix_;
  QString relayProgramm_;
  std::function<void(const QString&)> gescheitert_;
  QString windowsDatei_;
  std::unique_ptr<QProcess> prozess_;
  int neustarts_ = 0;
};

}  // namespace korvian
