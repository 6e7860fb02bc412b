/*
 * Reads one button's section from the layout file on each press and carries out its function
 * through the host. SENDMESSAGE returns early when its window is found; the other functions run on
 * to the optional GoBack step, which therefore also applies after START.
 */
#include "main/designs/touchscreen/touch_user_button.h"

#include "common/files/ini_file.h"
#include "common/run/pause.h"
#include "main/designs/touchscreen/touchscreen_host.h"

#include <QCoreApplication>

namespace korvian {
namespace {

constexpr int kGoBackWaitMs = 10;

bool isFunction(const QString& function, const char* name) {
  return function.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

void runTouchUserButton(const QString& file, const QString& section, TouchscreenHost& host) {
  const QString function = SystemAPI::INILesen(file, section, QStringLiteral("Function"), QStringLiteral("NO"));
  const QString keys = SystemAPI::INILesen(file, section, QStringLiteral("KeyorValue"), QString());
  const QString program = SystemAPI::INILesen(file, section, QStringLiteral("Program"), QString());
  const WindowHandle target = program.isEmpty() ? 0 : host.FensterSuchen(program);
  if (target != 0 && isFunction(function, "SENDMESSAGE")) {
    host.FensterBefehl(target, keys.trimmed().toInt());
    return;
  }
  // The window in front is noted before anything below can change it, because GoBack needs it
  // later.
  const WindowHandle previous = host.VordergrundFenster() != 0 ? host.VordergrundFenster() : host.activeWindow();
  if (isFunction(function, "SENDKEYS")) {
    if (target != 0) {
      host.setVordergrundFenster(target);
      host.NaviVordergrund(0);
      // Lets pending events be handled after the change of window and before the keys are sent.
      QCoreApplication::processEvents();
    }
    host.TastenSenden(keys);
  }
  if (isFunction(function, "START")) host.ProgrammStarten(program);
  if (SystemAPI::INILesen(file, section, QStringLiteral("GoBack"), QStringLiteral("0")) == QLatin1String("1")) {
    Pause(kGoBackWaitMs);
    host.setVordergrundFenster(previous);
    host.NaviVordergrund(0);
  }
}

}  // namespace korvian
