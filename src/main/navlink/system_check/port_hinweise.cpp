/*
 * Turns the access findings of a serial port into texts ready to show. A missing device gives one
 * text and ends the work; otherwise each holding process gives one, in the order of the list,
 * followed by one if opening is not allowed.
 */
#include "main/navlink/system_check/port_hinweise.h"

namespace korvian {
namespace {

constexpr int kFehlt = 140;
constexpr int kGehalten = 141;
constexpr int kModemManager = 144;
constexpr int kBrltty = 145;
constexpr int kGpm = 146;
constexpr int kGruppe = 147;

// The services known to take serial ports for devices of their own.
int dienstText(const QString& programm) {
  if (programm.compare(QLatin1String("ModemManager"), Qt::CaseInsensitive) == 0) return kModemManager;
  if (programm.compare(QLatin1String("brltty"), Qt::CaseInsensitive) == 0) return kBrltty;
  if (programm.compare(QLatin1String("gpm"), Qt::CaseInsensitive) == 0) return kGpm;
  // Names compare as a whole, ignoring case: "BRLTTY" gives 145, "minicom" falls through to 141.
  return kGehalten;
}

}  // namespace

QStringList portHinweise(const SerialPortZugang& zugang, int portNr, const QString& geraet,
                         const TemplateEnvironment& vorlagen) {
  const auto text = [&vorlagen](int nummer) { return vorlagen.texts().text(nummer, kMessageColumn); };
  const QString port = QStringLiteral("COM%1 (%2)").arg(portNr).arg(geraet);
  if (!zugang.vorhanden) return {SystemAPI::TextVorlage(vorlagen, text(kFehlt), port)};
  QStringList hinweise;
  for (const PortHalter& halter : zugang.halter) {
    // The templates rely on this order of values: program, process number, port.
    hinweise.append(SystemAPI::TextVorlage(vorlagen, text(dienstText(halter.programm)), halter.programm,
                                           QString::number(halter.pid), port));
  }
  if (!zugang.oeffnenErlaubt) {
    hinweise.append(SystemAPI::TextVorlage(vorlagen, text(kGruppe), zugang.benutzer, port, zugang.gruppe));
  }
  return hinweise;
}

}  // namespace korvian
