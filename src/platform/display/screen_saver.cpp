#include "platform/display/screen_saver.h"

#include "platform/session/bus_names.h"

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

bool DBusScreenSaver::available() const { return nameHasOwner(bus_, kService, kCallTimeoutMs); }

bool DBusScreenSaver::inhibit(const QString& reason) {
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
  cookie_.reset();
  // Nobody waits for the answer: the saver's ending or a held bus must not hold the program.
  if (bus_.isConnected()) bus_.send(call);
}

}  // namespace korvian
