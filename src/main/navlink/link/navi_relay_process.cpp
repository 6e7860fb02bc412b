/*
 * Runs the relay as a child process and watches for its end. starten checks the paths and resets
 * the restart count, prozessStarten creates a new QProcess for each run, and its signals lead to
 * prozessEndete, which starts again or reports. beenden cuts the signals first, so a wanted end
 * takes neither path.
 */
#include "main/navlink/link/navi_relay_process.h"

#include <QFileInfo>

namespace korvian {
namespace {

// Restarts after the first start, so one starten leads to two runs at most.
constexpr int kHoechstNeustarts = 1;

}  // namespace

NaviRelayProzess::NaviRelayProzess(wine::WinePrefix prefix, QString relayProgramm,
                                   std::function<void(const QString&)> gescheitert)
    : prefix_(std::move(prefix)), relayProgramm_(std::move(relayProgramm)), gescheitert_(std::move(gescheitert)) {}

NaviRelayProzess::~NaviRelayProzess() { beenden(); }

bool NaviRelayProzess::starten(const QString& relayDatei) {
  beenden();
  windowsDatei_ = prefix_.windowsPfad(relayDatei);
  if (windowsDatei_.isEmpty() || !QFileInfo(relayProgramm_).isFile()) return false;
  neustarts_ = 0;
  prozessStarten();
  return true;
}

void NaviRelayProzess::prozessStarten() {
  prozess_ = std::make_unique<QProcess>();
  QProcessEnvironment umgebung = prefix_.umgebung();
  // A value already set in the environment is kept.
  if (!umgebung.contains(QStringLiteral("WINEDEBUG"))) umgebung.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  prozess_->setProcessEnvironment(umgebung);
  prozess_->setProgram(prefix_.wineProgramm());
  prozess_->setArguments({relayProgramm_, windowsDatei_});
  prozess_->setStandardOutputFile(QProcess::nullDevice());
  prozess_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QProcess* prozess = prozess_.get();
  connect(prozess, &QProcess::finished, this, [this, prozess](int code, QProcess::ExitStatus status) {
    // A signal from a process that is no longer the current one is ignored.
    if (prozess != prozess_.get()) return;
    prozessEndete(status == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("ended with code %1").arg(code));
  });
  connect(prozess, &QProcess::errorOccurred, this, [this, prozess](QProcess::ProcessError fehler) {
    // A process that never started sends no finished(). Other errors are left out, since a crash
    // also sends finished() and would be counted twice.
    if (fehler == QProcess::FailedToStart && prozess == prozess_.get()) prozessEndete(prozess->errorString());
  });
  prozess_->start();
}

void NaviRelayProzess::prozessEndete(const QString& grund) {
  // The old process object is still sending its signal: it goes once that is done.
  prozess_.release()->deleteLater();
  if (neustarts_ < kHoechstNeustarts) {
    ++neustarts_;
    prozessStarten();
    return;
  }
  if (gescheitert_) gescheitert_(grund);
}

void NaviRelayProzess::beenden() {
  if (!prozess_) return;
  std::unique_ptr<QProcess> prozess = std::move(prozess_);
  // Without this, the finished() sent during the wait would still reach the handler. The wait
  // blocks the caller, for up to kEndeWarteMs before the kill and as long again after it.
  prozess->disconnect(this);
  if (prozess->state() != QProcess::NotRunning && !prozess->waitForFinished(kEndeWarteMs)) {
    prozess->kill();
    prozess->waitForFinished(kEndeWarteMs);
  }
}

}  // namespace korvian
