#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>

namespace korvian::Anzeigen {

// The four formats of the settings frame "Koordinaten " (options 15 to 18).
enum class KoordinatenFormat {
  GradMinNmea,  // "Grad.Min (NMEA)": the fields as received
  GradMin,      // "Grad°Min'"
  GradMinSek,   // "Grad°Min'Sek"
  GradDezimal,  // "Grad.Dezimal°"
};

// Hemisphere words ([Text] 12 to 19) and the choice of long or short ones (check 36).
struct Himmelsrichtungen {
  QString nordKurz, nordLang, suedKurz, suedLang, ostKurz, ostLang, westKurz, westLang;
  bool langerText = true;
};

struct KoordinatenTexte {
  QString breite;  // label `GPS_Bgrad`
  QString laenge;  // label `GPS_Lgrad`
};

// `Anzeigen.Koordinaten`: the labels of the position from the fields of the last position
// sentence. `anzeigeAuftrag` is true while a display refresh is pending; without a position
// the labels then show the pattern of the format. Decimal signs follow `locale`.
KoordinatenTexte Koordinaten(QByteArrayView breiteText, QByteArrayView laengeText,
                             QByteArrayView nordSued, QByteArrayView ostWest,
                             KoordinatenFormat format, const Himmelsrichtungen& woerter,
                             bool anzeigeAuftrag, const QLocale& locale = QLocale::system());

}  // namespace korvian::Anzeigen
