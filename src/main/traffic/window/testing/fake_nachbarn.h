/*
 * Stands in for everything the traffic window talks to, so its code can run without a map, a
 * navigation link or other windows. Calls are appended to vectors or counted, and answers come
 * from plain fields that a test sets beforehand. FakeNachbarn holds one of each, and alle() hands
 * out pointers to them in the form the window code takes.
 */
#pragma once

// Recording fakes of the traffic window's neighbours.

#include "main/shell/main_window/control_values.h"
#include "main/traffic/messages/meldung.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <QDir>

#include <utility>
#include <vector>

namespace korvian::testing {

struct FakeSteuerwerte : TmcSteuerwerte {
  // Holds plain pointers and owns nothing, so an entry is valid only as long as the registered
  // object lives.
  std::vector<StoredControlObject*> objekte;
  void registerStoredObject(StoredControlObject& object) override { objekte.push_back(&object); }
};

struct FakeHauptmenue : TmcHauptmenue {
  int startmenue = 0;
  // Each call adds an entry, so a test can check the order and repeats and not just the last
  // state.
  std::vector<bool> haken;
  std::vector<int> karte;
  std::vector<std::pair<int, int>> tasten;
  bool eingebettet = false;
  int eingebettetBeendet = 0;
  void StarteMenu() override { ++startmenue; }
  void setMPOIHaken(bool on) override { haken.push_back(on); }
  void MKarte_Click(int index) override { karte.push_back(index); }
  void Form_KeyDown(int keyCode, int shift) override { tasten.emplace_back(keyCode, shift); }
  QString ProgrammName() const override { return QStringLiteral("Korvian"); }
  bool EmbeddedModus() const override { return eingebettet; }
  // Counts the call but leaves `eingebettet` as it is; a test that needs the mode to end must
  // reset the field itself.
  void eingebettetBeenden() override { ++eingebettetBeendet; }
};

struct FakeKarte : TmcKarte {
  struct Zeigen { double x, y; QString text; bool setKoord; };
  struct Navi { double lat, lon; QString text; bool autoStart; };
  std::vector<Zeigen> gezeigt;
  std::vector<Navi> navi;
  // The answer of ShowFromExtern. A call is recorded before the answer is given, so a refused one
  // shows up in `gezeigt` too.
  bool gelingt = true;
  bool ShowFromExtern(double x, double y, const QString& zText, bool setKoord) override {
    gezeigt.push_back({x, y, zText, setKoord});
    return gelingt;
  }
  bool StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart) override {
    navi.push_back({lat, lon, zielTxt, autoStart});
    return true;
  }
};

struct FakePoiGruppen : TmcPoiGruppen {
  std::vector<TmcGruppenZeile> zeilen;
  // -1 means that no group is chosen; other values are row indexes into `zeilen`.
  int einzel = -1;
  int bereichGeloescht = 0;
  // Returns the vector itself, as the next method does with the index, so changes made by the code
  // under test can be read straight from the fields.
  std::vector<TmcGruppenZeile>& POIGruppen() override { return zeilen; }
  int& POIEinzelGruppe() override { return einzel; }
  void POIBereichLoeschen() override { ++bereichGeloescht; }
  // A row: display name, active, group name, picture, category.
  void zeile(const QString& name, const QString& aktiv, const QString& gruppe,
             const QString& bild = {}, const QString& kategorie = QStringLiteral("0")) {
    TmcGruppenZeile z;
    z[kGruppeName] = name;
    z[kGruppeAktiv] = aktiv;
    z[kGruppeSchluessel] = gruppe;
    z[kGruppeBild] = bild;
    z[kGruppeKategorie] = kategorie;
    // Appending may move the rows in memory, so pointers to earlier rows must not be kept across
    // this call.
    zeilen.push_back(z);
  }
};

struct FakePoiWarnung : TmcPoiWarnung {
  // Set by the test alone: Anzeigen records its index but does not turn this on.
  bool offen = false;
  std::vector<int> angezeigt;
  std::vector<QString> infos;
  bool MiniPOIAktiv() const override { return offen; }
  void Anzeigen(int index) override { angezeigt.push_back(index); }
  void ShowInfo(const Meldung& poi) override { infos.push_back(poi.Title); }
};

struct FakeNaviLink : TmcNaviLink {
  int verbindung = 0;
  int typ = 0;
  std::vector<int> fuehrung;
  std::vector<QString> zieltexte;
  int zielFuerKarte = 0;
  // Command, latitude and longitude in the order of the call; texts passed to Send go to
  // `gesendet` instead.
  std::vector<std::tuple<int, double, double>> befehle;
  std::vector<std::pair<int, QString>> gesendet;
  int Verbindung() const override { return verbindung; }
  void setFuehrung(int state) override { fuehrung.push_back(state); }
  void setZielText(const QString& text) override { zieltexte.push_back(text); }
  void zielFuerKarteGesetzt() override { ++zielFuerKarte; }
  int NaviTyp() const override { return typ; }
  void NaviSenden(int command, double lat, double lon) override { befehle.emplace_back(command, lat, lon); }
  QString Send(int info, const QString& text) override {
    gesendet.emplace_back(info, text);
    // A fixed reply, whatever was sent.
    return QStringLiteral("OK");
  }
};

struct FakeFensterdienste : TmcFensterdienste {
  WindowHandle rcWin = 0;
  // Differs from the 0 of the other two handles, so a test can tell the window in front from an
  // unset one. setVordergrundFenster does not change it.
  WindowHandle vorne = 77;
  std::vector<QString> gesucht;
  WindowHandle vordergrundFenster = 0;
  std::vector<int> vordergrund;
  WindowHandle FensterSuchen(const QString& pattern, int) const override {
    // The interface makes this method const, yet the search has to be recorded. The cast requires
    // that the fake itself is not declared const.
    const_cast<FakeFensterdienste*>(this)->gesucht.push_back(pattern);
    // The same handle for every pattern; the default 0 can be changed to let the search succeed.
    return rcWin;
  }
  WindowHandle Vordergrund() const override { return vorne; }
  void setVordergrundFenster(WindowHandle window) override { vordergrundFenster = window; }
  void NaviVordergrund(int steps) override { vordergrund.push_back(steps); }
};

struct FakeRueckkehr : TmcRueckkehr {
  std::vector<std::pair<qint64, WindowHandle>> gesetzt;
  // Time and window are kept as a pair, so a test can check that they belong to the same call.
  void setRueckkehrFenster(qint64 tickMs, WindowHandle window) override { gesetzt.emplace_back(tickMs, window); }
};

struct FakeHinweise : TmcHinweise {
  int geleert = 0;
  void HinweisListeLeeren() override { ++geleert; }
};

// Drive "C:" of the prefix is the folder `laufwerk`.
struct FakePrefix : TmcPrefix {
  QString laufwerk;
  std::vector<std::pair<QString, QStringList>> gestartet;
  QString lokalerPfad(const QString& windowsPfad) const override {
    // A path on another drive, or without one, gives an empty string; "c:\" in small letters is
    // accepted.
    if (!windowsPfad.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive)) return {};
    // Drops the three characters "C:\" so that the rest is relative: with `laufwerk` "/tmp/x",
    // "C:\Tools\a.exe" becomes "/tmp/x/Tools/a.exe".
    QString rest = windowsPfad.mid(3);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(laufwerk).filePath(rest);
  }
  bool starten(const QString& programm, const QStringList& argumente) override {
    gestartet.emplace_back(programm, argumente);
    // Reports success without starting a program.
    return true;
  }
};

struct FakeFormatDialoge : TmcFormatDialoge {
  // Empty until a test sets it, and so is the colour; the dialogs then return no value.
  std::optional<QFont> font;
  std::optional<qint32> colour;
  std::vector<qint32> farbStarts;
  std::optional<QFont> schrift(const QFont&) override { return font; }
  std::optional<qint32> farbe(qint32 start) override {
    // Keeps the colour the dialog was opened with, which is separate from the one it returns.
    farbStarts.push_back(start);
    return colour;
  }
};

// Every fake, and the neighbours over them.
struct FakeNachbarn {
  FakeSteuerwerte steuerwerte;
  FakeHauptmenue menue;
  FakeKarte karte;
  FakePoiGruppen gruppen;
  FakePoiWarnung warnung;
  FakeNaviLink navi;
  FakeFensterdienste fenster;
  FakeRueckkehr rueckkehr;
  FakeHinweise hinweise;
  FakePrefix prefix;
  FakeFormatDialoge dialoge;

  // The braces fill TmcNachbarn by position, so the order here must follow its fields. The
  // pointers lead to members of this object: it has to outlive their use, and a copy needs its own
  // call.
  TmcNachbarn alle() {
    return {&steuerwerte, &menue, &karte,     &gruppen,  &warnung, &navi,
            &fenster,     &rueckkehr, &hinweise, &prefix, &dialoge};
  }
};

}  // namespace korvian::testing
