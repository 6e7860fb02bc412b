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

  // Listens for the sleep signal and takes the first lock; false without a system bus.
  bool start();
  // Stops listening and drops the lock.
  void stop();

  // Takes a delay lock unless one is held; false when logind gave none.
  bool takeLock();
  // Lets the sleep go on.
  void releaseLock() { lock_ = QDBusUnixFileDescriptor(); }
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
};

}  // namespace korvian
