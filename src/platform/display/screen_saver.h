#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace korvian {

// The desktop's screen saver as far as the program switches it: while the program holds an
// inhibit, the screen saver stays off. The inhibit ends with uninhibit() or when the program
// leaves the bus.
class ScreenSaver {
 public:
  virtual ~ScreenSaver() = default;
  // Whether a screen-saver service answers.
  virtual bool available() const = 0;
  // Keeps the screen saver off; false (nothing changed) without a service. Holding an inhibit
  // already is success.
  virtual bool inhibit(const QString& reason) = 0;
  // Releases the inhibit held; nothing without one.
  virtual void uninhibit() = 0;
  virtual bool inhibited() const = 0;

  // The stored form "ScreenSaveActive": 1 while a service answers and no inhibit of ours is
  // held, 0 while ours is held, -2 without a service.
  int ScreenSaveActive() const;
};

// The layer over org.freedesktop.ScreenSaver on a session bus. Whether the service is there and
// the inhibit's cookie are needed at once and asked with a short time-out; the release is sent
// without waiting.
class DBusScreenSaver : public ScreenSaver {
 public:
  explicit DBusScreenSaver(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QString applicationName = QStringLiteral("Korvian"));
  ~DBusScreenSaver() override;
  DBusScreenSaver(const DBusScreenSaver&) = delete;
  DBusScreenSaver& operator=(const DBusScreenSaver&) = delete;

  bool available() const override;
  bool inhibit(const QString& reason) override;
  void uninhibit() override;
  bool inhibited() const override { return cookie_.has_value(); }

 private:
  QDBusConnection bus_;
  QString applicationName_;
  std::optional<uint> cookie_;
};

}  // namespace korvian
