#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace korvian {

// The system's sleep over logind (system bus): PrepareForSleep(true) before a suspend,
// PrepareForSleep(false) after the resume. While it watches, a delay inhibitor holds the sleep
// back until the program has saved (releaseLock) or logind's delay runs out. Without logind
// there are no events and nothing fails.
class SleepWatch : public QObject {
  Q_OBJECT

 public:
  static inline const QString kService = QStringLiteral("org.freedesktop.login1");
  static inline const QString kPath = QStringLiteral("/org/freedesktop/login1");
  static inline const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

  explicit SleepWatch(QDBusConnection systemBus, QObject* parent = nullptr);
  ~SleepWatch() override;

  // Listens for the sleep signal and asks for the first lock; false without a system bus.
  bool start();
  // Stops listening and drops the lock.
  void stop();

  // Asks logind for a delay lock unless one is held or asked for; it is held once logind has
  // answered (holdsLock), without waiting here.
  void takeLock();
  // Lets the sleep go on; a lock asked for before and given later is let go at once.
  void releaseLock();
  bool holdsLock() const { return lock_.isValid(); }

 Q_SIGNALS:
  void suspending();
  void resumed();

 private Q_SLOTS:
  void prepareForSleep(bool start);

 private:
  QDBusConnection bus_;
  QDBusUnixFileDescriptor lock_;
  bool watching_ = false;
  bool asking_ = false;
  int lockRound_ = 0;  // counts releases: a lock given for a request of an older round is let go
};

}  // namespace korvian
