/*
 * Walks a string of "0"/"1" characters label by label: 4 bits name the label, kDatenBits gives the
 * width of its data, and the value goes straight into the working values or to one of the helpers.
 * One BitLeser carries the read position through the loop, so a wrong width would shift all later
 * labels. Helpers that look up a code through TmcTabellen leave the working values as they are
 * when it is not found. Effects build up in buffer order, so a label sees what earlier ones left
 * behind.
 */
#include "main/traffic/decoding/tmc_optionaler_inhalt.h"

#include "main/traffic/decoding/tmc_tabellen.h"

#include <array>

namespace korvian {

namespace {

// Data bits of labels 0..15.
constexpr std::array<int, 16> kDatenBits{3, 3, 5, 5, 5, 8, 8, 8, 8, 11, 16, 16, 16, 16, 0, 0};

class BitLeser {
 public:
  explicit BitLeser(const QString& bits) : bits_(bits) {}
  int lesen(int anzahl) {
    int wert = 0;
    for (int i = 0; i < anzahl; ++i, ++stelle_) {
      // The position moves on past the end and missing bits count as 0, so a used-up buffer soon
      // yields label 0 with value 0, which ends the loop. The bits 1, 0, 1 give 1, 2 and then 5.
      wert = wert * 2 + (stelle_ < bits_.size() && bits_[stelle_] == QLatin1Char('1') ? 1 : 0);
    }
    return wert;
  }

 private:
  // Only a reference: the string must outlive the reader.
  const QString& bits_;
  qsizetype stelle_ = 0;
};

void steuercode(int code, TmcArbeitswerte& w) {
  switch (code) {
    case 2:
      w.richtungWechsel = true;
      break;
    case 3:
      if (w.T == QLatin1String("L")) {
        w.T = QStringLiteral("D");
      } else if (w.T == QLatin1String("D")) {
        w.T = QStringLiteral("L");
      }
      break;
    case 4:
      // "S" becomes empty, empty or "F" becomes "S". Two codes 4 starting from "F" therefore end
      // at empty, not at "F".
      if (w.N == QLatin1String("S")) {
        w.N.clear();
      } else if (w.N.isEmpty() || w.N == QLatin1String("F")) {
        w.N = QStringLiteral("S");
      }
      break;
    case 5:
      w.diversion = 1;
      break;
    case 6:
      // Added rather than set, so codes 6 and 7 in one message give 24.
      w.extentZusatz += 8;
      break;
    case 7:
      w.extentZusatz += 16;
      break;
    default:
      break;
  }
}

void laengeEinsetzen(int km, TmcArbeitswerte& w) {
  // The event text has priority; the additional events get the length only when it holds no
  // marker. One marker is used up per label, and 0 km removes it without a text.
  QString& ziel = w.ereignisText.contains(kLaengenMarke) ? w.ereignisText : w.zusatzEreignisse;
  const qsizetype stelle = ziel.indexOf(kLaengenMarke);
  if (stelle >= 0) {
    ziel.replace(stelle, 1, km > 0 ? QString::number(km) + QStringLiteral(" km ") : QString());
  }
}

void zusatzInformation(int code, TmcArbeitswerte& w, TmcTabellen& tabellen) {
  const std::optional<QString> text = tabellen.information(code);
  if (!text) return;
  if (!w.ereignisText.isEmpty() || !w.zusatzEreignisse.isEmpty() || !w.zusatzText.isEmpty()) {
    w.zusatzText += QStringLiteral(", ") + *text;
  } else {
    w.zusatzText = *text;
  }
}

void zusatzEreignis(int code, TmcArbeitswerte& w, TmcTabellen& tabellen) {
  const std::optional<TmcEreignis> e = tabellen.ereignis(code);
  if (!e) return;
  // Only a D of 2 is replaced; once an additional event has set it to 1, later ones cannot change
  // it back.
  if (w.D == 2 && e->D) w.D = *e->D;
  w.zusatzEreignisse = (w.zusatzEreignisse + QStringLiteral(", ") + mitLaengenMarke(e->text)).trimmed();
}

void umleitung(int code, TmcArbeitswerte& w, TmcTabellen& tabellen) {
  const std::optional<TmcPunkt> p = tabellen.punkt(code);
  if (!p) return;
  const QString ort = p->roadNumber.isEmpty() ? p->firstName : p->roadNumber + QLatin1Char(' ') + p->firstName;
  w.umleitungsEmpfehlung = w.umleitungsEmpfehlung.isEmpty()
                               ? QStringLiteral("Empfohlene Umleitung über ") + ort
                               : w.umleitungsEmpfehlung + QStringLiteral(", weiter über ") + ort;
  if (!p->roadName.isEmpty()) w.umleitungsEmpfehlung += QStringLiteral(" und ") + p->roadName;
}

}  // namespace

void tmcOptionalerInhalt(const QString& groupBuffer, TmcArbeitswerte& w, TmcTabellen& tabellen, const RDSUhr& uhr,
                         const QLocale& locale, const std::function<bool()>& abbrechen) {
  BitLeser leser(groupBuffer);
  while (!abbrechen()) {
    const int label = leser.lesen(4);
    // Four bits give 0..15, so the index always fits the table. Labels 14 and 15 have width 0 and
    // read nothing.
    const int wert = leser.lesen(kDatenBits[static_cast<std::size_t>(label)]);
    switch (label) {
      case 0:
        if (wert == 0) return;
        w.duration = wert;
        break;
      case 1:
        steuercode(wert, w);
        break;
      case 2:
        laengeEinsetzen(wert, w);
        break;
      case 3:
        w.tempoText = QStringLiteral(", Geschwindigkeitsbegrenzung auf ") + QString::number(5 * wert) + QStringLiteral(" km/h");
        break;
      case 6:
        zusatzInformation(wert, w, tabellen);
        break;
      case 7:
        tmcStartzeit(wert, uhr, locale, w.zeit);
        break;
      case 8:
        tmcStoppzeit(wert, uhr, locale, w.zeit);
        break;
      case 9:
        zusatzEreignis(wert, w, tabellen);
        break;
      case 10:
        umleitung(wert, w, tabellen);
        break;
      case 11:
        if (const std::optional<TmcPunkt> p = tabellen.punkt(wert)) w.zielText += QStringLiteral(" in Richtung ") + p->firstName;
        break;
      case 13:
        if (const std::optional<TmcPunkt> p = tabellen.punkt(wert)) {
          w.ursacheText = QStringLiteral("Aufgrund von Problemen bei ") + p->firstName;
        }
        break;
      case 15:
        return;
      // Their data bits are already consumed above, so the next label starts at the right place.
      default:  // 4, 5 quantifiers and 12 precise location: not evaluated; 14 separator
        break;
    }
  }
}

}  // namespace korvian
