/*
 * Keeps the desktop's screen saver off through blocking D-Bus calls. A successful inhibit stores
 * the cookie the service hands out, and uninhibit returns that cookie to end the inhibition. The
 * destructor calls uninhibit, so an inhibition ends with its object.
 */
#include "platform/screen_saver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace korvian {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A screen saver answers at once; a hanging one must not stall the program's end.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

int ScreenSaver::ScreenSaveActive() const {
  if (!available()) return -2;
  return inhibited() ? 0 : 1;
}

DBusScreenSaver::DBusScreenSaver(QDBusConnection bus, QString applicationName)
    : bus_(std::move(bus)), applicationName_(std::move(applicationName)) {}

DBusScreenSaver::~DBusScreenSaver() { uninhibit(); }

bool DBusScreenSaver::available() const {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return false;
  return bus_.interface()->isServiceRegistered(kService).value();
}

bool DBusScreenSaver::inhibit(const QString& reason) {
  // One cookie stands for the whole inhibition: a repeated call asks for no second one, which a
  // single uninhibit could not give back.
  if (cookie_) return true;
  if (!available()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Inhibit"));
  call << applicationName_ << reason;
  const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
  if (!reply.isValid()) return false;
  cookie_ = reply.value();
  return true;
}

void DBusScreenSaver::uninhibit() {
  if (!cookie_) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("UnInhibit"));
  call << *cookie_;
  // Cleared before the call and whatever its outcome, so a second uninhibit, or the destructor
  // after it, sends nothing.
  cookie_.reset();
  if (bus_.isConnected()) bus_.call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace korvian
