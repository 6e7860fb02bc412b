#pragma once

#include "main/traffic/window/schluessel_baum.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QComboBox;

namespace korvian {

class MeldungsListe;
class TemplateEnvironment;
struct SettingsArrays;

// What a fill pass reads of the running program.
struct AnzeigeLage {
  double geschwindigkeit = 0;               // km/h, mph with the miles setting
  bool fensterSichtbar = true;
  bool eingebettet = false;                 // `EmbeddedModus`
  QString programmName;
  std::optional<qint64> datenAlterSekunden;  // `TMCDatenAlter`, empty until computed
  QDateTime rdsJetzt;                       // local time of the RDS clock
};

// Caption and window icon after a fill pass (empty: leave as it is).
struct AnzeigeKopf {
  QString caption;
  QString iconKey;  // "TMC_Rot", "TMC_Gelb", "TMC_Gruen"
  int angezeigt = 0;
};

// The message tree of the traffic window: which entries pass the group and text filters, their
// colour class and bold marking, their lines, and the caption by the age of the data.
class MeldungsAnzeige {
 public:
  struct Dienste {
    MeldungsListe* meldungen = nullptr;
    SettingsArrays* settings = nullptr;
    const TemplateEnvironment* texte = nullptr;
    TmcPoiGruppen* gruppen = nullptr;
    TmcPoiWarnung* warnung = nullptr;
  };

  MeldungsAnzeige(Dienste dienste, SchluesselBaum& baum, QComboBox& filter);

  // `TMC_Meldungen_anzeigen`.
  AnzeigeKopf TMC_Meldungen_anzeigen(const AnzeigeLage& lage);
  // `Liste`: writes the lines of entry `realAT` at display position `position`; a node is only
  // touched where its text, colour or bold marking changed.
  void Liste(int realAT, const QString& txtMeld, int position);
  void Liste_Clear() { baum_.leeren(); }

  // The background of the trees (`TMCAnzeige.Tag`) as a colour value.
  qint32 baumFarbe = 0xFFFFFF;
  // Set while a sort button's refresh runs: the first entry scrolls into view.
  bool SortAnzeigen = false;
  // The group row "Traffic".
  int TrafficZeile = -1;
  // The entry the POI warning window shows.
  int WarnMeldung = 0;

  QString filterText() const;
  bool filterAktiv() const;

 private:
  bool gezeigt(int index, double v, const QStringList* woerter) const;
  void strasseMerken(const QString& road);
  void restEntfernen(int angezeigt);
  AnzeigeKopf kopf(const AnzeigeLage& lage, int angezeigt) const;
  qint32 textFarbe() const;
  QString gruppenAktiv(int zeile) const;

  Dienste dienste_;
  SchluesselBaum& baum_;
  QComboBox& filter_;
};

}  // namespace korvian
