// The receiver's device under its port number: shown for the number and typed by the user
// (a /dev/serial/by-id/... link, a pseudo-terminal), kept in the port table.
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings_dialog/settings_dialog_parts.h"
#include "platform/serial/port_table.h"
#include "platform/serial/serial_port_access.h"

#include <QGridLayout>
#include <QLineEdit>

namespace korvian {
namespace {

constexpr int kReceiverPortValue = 210;  // "Port manuell"
// [Messages]: the device is missing, is no serial device, may not be opened by the user.
constexpr int kDeviceMissingText = 140;
constexpr int kNoSerialDeviceText = 149;
constexpr int kNotAllowedText = 147;

// The receiver's port number in the box; 0 for none (the port search) or a number without a device.
int portNumberOf(const QString& text) {
  bool number = false;
  const int port = text.trimmed().toInt(&number);
  return number && port >= 1 && port <= ComPortTabelle::kMaxPortNr ? port : 0;
}

}  // namespace

QLineEdit* SettingsDialog::addPortDevice(const QLineEdit& portBox, QGridLayout& grid, int row) {
  portDevice_ = new QLineEdit;
  portDevice_->setObjectName(QStringLiteral("PortGeraet"));
  // A long path must not widen the page: it takes the room there is, and its tool tip shows it whole.
  portDevice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  const auto show = [this](const QString& text) {
    const int port = portNumberOf(text);
    const bool known = port != 0 && values_.portTable != nullptr;
    portDevice_->setText(known ? values_.portTable->geraet(port) : QString());
    portDevice_->setEnabled(known);
  };
  connect(&portBox, &QLineEdit::textChanged, portDevice_, show);
  connect(portDevice_, &QLineEdit::textChanged, portDevice_, [this](const QString& text) { portDevice_->setToolTip(text); });
  show(portBox.text());
  grid.addWidget(portDevice_, row + 1, 1, 1, 2);
  return portDevice_;
}

bool SettingsDialog::storePortDevice() {
  const QLineEdit* portBox = Wert(kReceiverPortValue);
  const int port = portBox != nullptr ? portNumberOf(portBox->text()) : 0;
  if (portDevice_ == nullptr || port == 0 || values_.portTable == nullptr) return true;
  const ComPortTabelle& table = *values_.portTable;
  const QString path = portDevice_->text().trimmed();
  if (path == table.geraet(port)) return true;
  if (!path.isEmpty() && path != table.standardGeraet(port)) {
    const SerialPortZugang access = serialPortZugang(path);
    const int problem = !access.vorhanden        ? kDeviceMissingText
                        : !access.zeichengeraet  ? kNoSerialDeviceText
                        : !access.oeffnenErlaubt ? kNotAllowedText
                                                 : 0;
    if (problem != 0) {
      const QString shown = QStringLiteral("COM%1 (%2)").arg(port).arg(path);
      const QString text = values_.texts.text(problem, kMessageColumn);
      window_.prompts().message(WindowPrompts::Icon::Warning, values_.texts.text(2, kTextColumn),
                                problem == kNotAllowedText
                                    ? SystemAPI::TextVorlage(parts_.templates(), text, access.benutzer, shown, access.gruppe)
                                    : SystemAPI::TextVorlage(parts_.templates(), text, shown));
      // The dialog is in front again after the box, with the path to mend.
      portDevice_->setFocus();
      portDevice_->selectAll();
      return false;
    }
  }
  table.geraetSetzen(port, path);
  return true;
}

}  // namespace korvian
