#pragma once

// A program folder with a small traffic database built from hand-made lists, a test language
// file, settings, a fake notice receiver and a fake sound layer, for the message decoding.

#include "common/run/clock.h"
#include "common/testing/test_files.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/decoding/tmc_daten.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/tmcdb/event_lists.h"
#include "main/traffic/tmcdb/location_list.h"
#include "main/traffic/tmcdb/tmc_db_writer.h"
#include "platform/sound/sound_player.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace korvian::testing {

// A motorway A9 (road 1000, "Nordstadt" - "Südstadt") with the chain 1001 (AK) - 1002 - 1003 -
// 1004 (AS) along its positive direction, diversion routes at 1002 and 1003; areas 300 > 310 >
// 320 (320 of kind A110); 310 of kind A30 and 330 of kind A70 with positions; 1005 without
// position and 1006 in its area; 1010 whose neighbour 1099 is missing; an urban road 2000 with
// the crossings 2001 and 2002.
inline const char kTmcTestOrte[] =
    "LOCATIONCODE;TYPE;SUBTYPE;ROADNUMBER;ROADNAME;FIRST_NAME;SECOND_NAME;AREA_REFERENCE;LINEAR_REFERENCE;"
    "NEGATIVE_OFFSET;POSITIVE_OFFSET;URBAN;IN_POSITIVE;DIVERSION_POSITIVE;DIVERSION_NEGATIVE;X_KOORDINATE;Y_KOORDINATE\n"
    "300;A2;0;;;Land;;1;;;;0;;;;;\n"
    "310;A3;0;;;Bezirk;;300;;;;0;;;;820000;5100000\n"
    "320;A11;0;;;Kreis;;310;;;;0;;;;;\n"
    "330;A7;0;;;Region;;310;;;;0;;;;810000;5000000\n"
    "1000;L1;1;A9;;Nordstadt;Südstadt;300;;;;0;;;;;\n"
    "1001;P1;1;A9;Autobahn;Musterstadt;A7;320;1000;;1002;0;;;;800000;5000000\n"
    "1002;P1;3;A9;Autobahn;Musterdorf;;320;1000;1001;1003;0;;U12;U13;800000;5010000\n"
    "1003;P1;3;A9;Autobahn;Beispielheim;Beispielheim;320;1000;1002;1004;0;;U14;;800000;5020000\n"
    "1004;P1;3;A9;Autobahn;AS Endhausen;;320;1000;1003;;0;;;;800000;5030000\n"
    "1005;P1;3;A9;Autobahn;Ohnepunkt;;320;1000;;;0;;;;;\n"
    "1006;P1;0;;;Innenpunkt;;1005;;;;0;;;;805000;5005000\n"
    "1010;P1;3;A9;Autobahn;Lückenheim;;320;1000;;1099;0;;;;801000;5040000\n"
    "2000;L3;0;;Ringstraße;Altstadt;Neustadt;320;;;;1;;;;;\n"
    "2001;P1;11;B5;Hauptstraße;Marktplatz;Kirchgasse;320;2000;;2002;1;;;;806000;5006000\n"
    "2002;P1;11;B5;Bahnhofstraße;Bahnhof;;320;2000;2001;;1;;;;807000;5007000\n";

inline const char kTmcTestEreignisse[] =
    "Code;C;D;N;T;U;Text\n"
    "101;1;1;;D;;(L) Stau\n"
    "102;2;2;;L;;Baustelle\n"
    "103;3;1;;D;X;Achtung Falschfahrer\n"
    "104;3;1;;D;;Achtung Glätte\n"
    "200;1;1;S;;;Stille Meldung\n"
    "401;4;2;;(L);;Straße gesperrt\n"
    "105;1;1;;D;;Stau\n"
    "106;1;1;;D;;Stau auf der Autobahn zwischen zwei Orten\n"
    "1476;5;1;;;;Veranstaltung\n";

inline const char kTmcTestInformationen[] =
    "Code;Text\n"
    "1;Lkw wird empfohlen, den Bereich zu umfahren\n";

inline const char kTmcTestArten[] =
    "CLASS;TYPE;SUBTYPE;SNATDESC\n"
    "P;1;0;Knoten\n"
    "P;1;1;AK\n"
    "P;1;3;AS\n"
    "P;1;11;Kreuzung\n";

// Templates that show their fields plainly.
inline const char kTmcTestSprache[] =
    "[General]\nLanguage=German\n"
    "[Messages]\n"
    "84=84:#1|#2|#3|#4\n85=85:#1|#2|#3|#4\n86=86:#1|#2|#3|#4\n87=87:#1|#2|#3|#4\n88=88:#1|#2|#3|#4\n"
    "[Speak_Messages_1]\n"
    "18=Meilen\n19=Kilometer\n"
    "20=20:#1|#2|#3|#4\n21=21:#1|#2|#3|#4\n22=22:#1|#2|#3|#4\n23=23:#1|#2|#3|#4\n24=24:#1|#2|#3|#4\n"
    "26=in #1\n27=Entfernung #1\n30=Anschlussstelle\n";


using TmcTestVorlagen = FesteVorlagen;

// A tick that moves on by `schritt` ms at every reading.
class TmcSchrittUhr final : public Clock {
 public:
  QDateTime now() const override { return jetzt; }
  qint64 tickMs() const override { return tick += schritt; }
  QDateTime jetzt{QDate(2026, 5, 6), QTime(10, 0, 0)};
  mutable qint64 tick = 0;
  qint64 schritt = 0;
};

class TmcTestTon final : public SoundPlayer {
 public:
  void play(const QString& wavFile) override { gespielt.push_back(wavFile); }
  bool isPlaying() const override { return false; }
  std::vector<QString> gespielt;
};

struct TmcTestHinweis {
  QString text;
  int kategorie;
  int sekunden;
};

class TmcTestHinweise final : public TmcUmgebung {
 public:
  void Hinweis(const QString& text, int kategorie, int sekunden) override { liste.push_back({text, kategorie, sekunden}); }
  bool deutsch() const override { return true; }
  std::vector<TmcTestHinweis> liste;
};

inline tmcdb::TmcDbContent tmcTestInhalt(const QByteArray& orte = kTmcTestOrte,
                                         const QByteArray& ereignisse = kTmcTestEreignisse) {
  tmcdb::TmcDbContent inhalt;
  inhalt.points = tmcdb::readLocationList(orte, QStringLiteral("orte.csv"));
  inhalt.events = tmcdb::readEventList(ereignisse, QStringLiteral("events.csv"));
  inhalt.information = tmcdb::readInformationList(kTmcTestInformationen, QStringLiteral("information.csv"));
  inhalt.subtypes = tmcdb::readSubtypeList(kTmcTestArten, QStringLiteral("subtypes.csv"));
  return inhalt;
}

// Everything the decoding works with; the RDS clock stands at Wednesday 2026-05-06 10:00 UTC
// with offset 0, the vehicle at 50.0 N 8.0 E (on location 1001), the announcement radius 50 km.
class TmcDecoderUmgebung {
 public:
  explicit TmcDecoderUmgebung(const tmcdb::TmcDbContent& inhalt = tmcTestInhalt()) {
    QDir().mkpath(QFileInfo(tmcDatenbankPfad(ordner.path())).path());
    tmcdb::writeTmcDatabase(tmcDatenbankPfad(ordner.path()), passwort(), inhalt);
    const QString sprache = ordner.filePath(QStringLiteral("test.lng"));
    writeFile(sprache, kTmcTestSprache);
    loadLanguageTexts(sprache, vorlagen.texte);
    einstellungen.EinstWerte[1] = QStringList(300, QString());
    einstellungen.EinstCheck = QList<bool>(300, false);
    einstellungen.EinstWerte[1][244] = QStringLiteral("50");
    einstellungen.EinstCheck[225] = true;
    einstellungen.EinstCheck[217] = true;
    empfang.uhr = {QDateTime(QDate(2026, 5, 6), QTime(10, 0), Qt::UTC), 0};
    fix.Breite = 50.0;
    fix.Laenge = 8.0;
  }

  static QString passwort() { return QStringLiteral(KORVIAN_TMC_DB_DEFAULT_PASSWORD); }

  TmcDecoder& decoder() {
    if (!decoder_) {
      decoder_ = std::make_unique<TmcDecoder>(TmcDatenUmgebung{
          liste, datenbank, empfang, vorlagen, einstellungen, fix, pcZeit, uhr, ton,
          [this](const QString& text, int kategorie, bool, int sekunden) {
            hinweise.liste.push_back({text, kategorie, sekunden});
          },
          [this](const QString& titel) { fensterTitel = titel; }, ordner.path(), QLocale(QLocale::German, QLocale::Germany)});
    }
    return *decoder_;
  }

  // A single-group message in direction dir with extent ext.
  QString einzeln(int location, int ereignis, int dir = 0, int ext = 0, int duration = 0, int diversion = 0) {
    return decoder().TMC_Daten(13, location, QString::number(ereignis), diversion, static_cast<quint8>(dir),
                               static_cast<quint8>(ext), static_cast<quint8>(duration), 1, QStringLiteral("D3"));
  }

  const Meldung& eintrag(int i = 1) const { return liste[i]; }
  // The PC clock one second on, so the next message is not the same one again.
  void sekundeWeiter() { uhr.jetzt = uhr.jetzt.addSecs(1); }

  QTemporaryDir ordner;
  TmcTestVorlagen vorlagen;
  SettingsArrays einstellungen;
  TmcEmpfangsZustand empfang;
  GpsFix fix;
  TmcSchrittUhr uhr;
  UnavailableClockSetter uhrSetzer;
  ClockShift pcZeit{uhr, uhrSetzer};
  TmcTestTon ton;
  TmcTestHinweise hinweise;
  QString fensterTitel;
  MeldungsListe liste;
  TmcDatenbank datenbank{ordner.path(), passwort(), hinweise};

 private:
  std::unique_ptr<TmcDecoder> decoder_;
};

}  // namespace korvian::testing
