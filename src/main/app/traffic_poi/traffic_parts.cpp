/*
 * Builds the chain that turns receiver records into traffic messages, and hands out its pieces. A
 * record enters through TMC_Auswerten() and goes to the evaluation, which calls the decoder with
 * the fields of a message; the decoder works with the database and the message table. The station
 * table feeds its own records into the same evaluation, and the station search works on that
 * table. The pieces share the traffic state held by TrafficParts. Calls to the traffic window go
 * through the owner's callbacks, which are looked up at each call and may be empty.
 */
#include "main/app/traffic_poi/traffic_parts.h"

#include "main/gps/loop/sentence_outputs.h"

#include "main/app/connections/stand_in.h"
#include "main/gps/loop/tmc_station_search.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/database/traffic_settings.h"
#include "main/traffic/decoding/tmc_daten.h"
#include "main/traffic/reception/gps_station_table.h"
#include "main/traffic/reception/tmc_auswertung.h"

namespace korvian {

namespace {

// With any other VirtGPSNr the last query given to the evaluation answers true.
constexpr int kKeinPaar = 99;
constexpr int kTextSuche = 134;
constexpr int kTextRundenEnde = 138;

// The database's notices go to the main window.
class DatenbankHinweise final : public TmcUmgebung {
 public:
  explicit DatenbankHinweise(GPSWindow& window) : window_(window) {}
  // The database's notices carry no sound flag, so true is filled in for it here.
  void Hinweis(const QString& text, int kategorie, int sekunden) override {
    window_.Hinweis(text, kategorie, true, sekunden);
  }
  bool deutsch() const override { return window_.values().texts.german(); }

 private:
  GPSWindow& window_;
};

}  // namespace

// The fields are built in the order they are declared, and later ones take references to earlier
// ones: the decoder needs the database and the templates, the search needs the table, the set-up
// needs the search. Moving a field up would hand out an object that is not built yet. Several
// lambdas capture `this`, so the object must stay at one address, which the owner's unique_ptr
// ensures.
struct TrafficParts::Parts {
  // Both clock pointers are dereferenced and the program folder is passed on here, so they must be
  // set before anything triggers the first use.
  Parts(TrafficParts& owner, GPSWindow& window)
      : values(window.values()),
        vorlagen(values, owner.gps_.fix()),
        datenbankHinweise(window),
        datenbank(values.ProgrammPfad, tmcDatabasePassword(), datenbankHinweise),
        decoder(TmcDatenUmgebung{owner.meldungen_, datenbank, owner.zustand_.empfang, vorlagen, values.settings,
                                 owner.gps_.fix(), *values.clockShift, *values.clock, owner.ton_,
                                 hinweis(window), owner.fensterTitelSetzen(), values.ProgrammPfad}),
        auswertung(TmcAuswertungsUmgebung{
            owner.zustand_, owner.meldungen_,
            [this](quint8 land, qint32 ort, const QString& ereignis, qint32 umleitung, quint8 richtung,
                   quint8 ausdehnung, quint8 dauer, quint8 gruppe, const QString& pi) {
              return decoder.TMC_Daten(land, ort, ereignis, umleitung, richtung, ausdehnung, dauer, gruppe, pi);
            },
            values.texts, values.settings, *values.clock, *values.clockShift, hinweis(window),
            owner.gps_.ausgaben().TMCEmulPuffer, rdsInfo(window), owner.fensterTitelSetzen(),
            [&owner] {
              // Empty until the traffic window is created and again after its part is destroyed;
              // messages are then decoded without this sorting.
              if (owner.sortieren) owner.sortieren();
            },
            [&owner] { return owner.gps_.playerTitel ? owner.gps_.playerTitel() : QString(); },
            [this] { return values.EmbeddedModus; }, [this] { return !values.LogAbspielDatei.isEmpty(); },
            [this] { return values.gps.VirtGPSNr != kKeinPaar; }}),
        tabelle(owner.zustand_, [this](const QByteArray& text, int eingabe) {
          // The table's number is cast straight to TmcQuelle, so the two numberings have to agree.
          auswertung.TMC_Auswerten(text, static_cast<TmcQuelle>(eingabe));
        }),
        suche(tabelle, *values.clock),
        einrichtung(owner.zustand_, owner.meldungen_, suche) {
    suche.rdsInfo = rdsInfo(window);
    suche.hinweis = hinweis(window);
    // Points to the same index that InternetTMCStatus() returns by reference, so a change on one
    // side is seen on the other.
    suche.InternetTMCStatus = &owner.zustand_.empfang.internetIndex;
    suche.suchText = [this](const QString& mhz, int runde, int slot) {
      // The template's values are filled in the order frequency, round, slot.
      return SystemAPI::TextVorlage(vorlagen, values.texts.text(kTextSuche, kMessageColumn), mhz,
                                    QString::number(runde), QString::number(slot));
    };
    suche.rundenText = [this] { return values.texts.text(kTextRundenEnde, kMessageColumn); };
    tabelle.recordsWiederholen = [&owner] {
      if (owner.senderSaetzeWiederholen) owner.senderSaetzeWiederholen();
    };
    tabelle.naviTypZuruecksetzen = [&owner] {
      if (owner.naviTypVergessen) owner.naviTypVergessen();
    };
  }

  static HinweisFunktion hinweis(GPSWindow& window) {
    return [&window](const QString& text, int kategorie, bool ton, int sekunden) {
      window.Hinweis(text, kategorie, ton, sekunden);
    };
  }
  // The label is looked up once, when the function is made. If the window has no such control, the
  // text is dropped.
  static std::function<void(const QString&)> rdsInfo(GPSWindow& window) {
    return [label = window.control(QStringLiteral("RDS_Info"))](const QString& text) {
      if (label != nullptr) label->setText(text);
    };
  }

  ProgramValues& values;
  ProgramTemplateEnvironment vorlagen;
  DatenbankHinweise datenbankHinweise;
  TmcDatenbank datenbank;
  TmcDecoder decoder;
  TmcAuswertung auswertung;
  VerkehrsSenderTabelle tabelle;
  TmcSenderSuche suche;
  VerkehrsSenderEinrichtung einrichtung;
};

TrafficParts::TrafficParts(GPSWindow& window, MeldungsListe& meldungen, GpsConnectionParts& gps, SoundPlayer& ton)
    : window_(window), meldungen_(meldungen), gps_(gps), ton_(ton) {}

// Defined here because the unique_ptr can only delete Parts where its full definition is known.
TrafficParts::~TrafficParts() = default;

// parts_ stays null until the constructor of Parts has finished, so nothing in that constructor
// may call parts() or an accessor built on it: that would start a second construction inside the
// first.
TrafficParts::Parts& TrafficParts::parts() {
  if (!parts_) parts_ = std::make_unique<Parts>(*this, window_);
  return *parts_;
}

std::function<void(const QString&)> TrafficParts::fensterTitelSetzen() {
  // Checks for the window's callback at each call, so the same function keeps working when the
  // traffic window appears later or goes away.
  return [this](const QString& titel) {
    if (fensterTitel) {
      fensterTitel(titel);
    } else {
      standIn("TMCInfo.Caption");
    }
  };
}

// Records arriving here are marked as coming from the receiver; those sent by the station table
// bring their own source number.
void TrafficParts::TMC_Auswerten(const QByteArray& record) { auswertung().TMC_Auswerten(record, TmcQuelle::Empfaenger); }

VerkehrsSender& TrafficParts::sender() { return parts().einrichtung; }

TmcSenderSuche& TrafficParts::senderSuche() { return parts().suche; }

TmcAuswertung& TrafficParts::auswertung() { return parts().auswertung; }

TmcDatenbank& TrafficParts::datenbank() { return parts().datenbank; }

}  // namespace korvian
