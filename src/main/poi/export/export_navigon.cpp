/*
 * Exports the marked POI groups to Navigon by way of its import console. ExportNavigon writes a
 * style and an input text file, starts the console, waits for its POI.OVM and copies that with a
 * catalogue into the navigator's folder. PoiExportLauf guards the file steps and counts the rows,
 * while Katalog gathers the catalogue lines in the loop that writes the groups. The order matters:
 * old files go before lines are appended, and the console's files are removed after copying. A
 * failed step ends the run and leaves its message on the info line.
 */
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "main/poi/export/export_dateien.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_ziel.h"
#include "main/poi/store/poi_group_key.h"
#include "main/shell/program_values/navigation_state.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QFileInfo>

#include <vector>

namespace korvian {

namespace {

constexpr int kTextLaenge = 70;
constexpr int kWarteRunden = 10;
constexpr int kNaviPlatzMachen = 11;
constexpr int kNaviAnkuendigen = 0;

// The category catalogue: C(i) and G(i) of the used entries.
class Katalog {
 public:
  explicit Katalog(const QString& programmName) : c_{programmName + u'|'}, g_{QString()} {}

  // Adds a group to the total line in entry 0 and, for k above 0, to the line of its category.
  // With A as 1 and B as 4 in category 2 "Events" and Blitzer as 5 in category 0, entry 0 collects
  // "1,4,5," and "|A|1|B|4|Blitzer|5", entry 2 "Events|1,4," and "|A|1|B|4". A negative k counts
  // as 0.
  void gruppe(int k, const QString& kategorieText, int nummer, const QString& name) {
    if (k < 0) k = 0;
    if (static_cast<size_t>(k) >= c_.size()) {
      c_.resize(static_cast<size_t>(k) + 1);
      g_.resize(static_cast<size_t>(k) + 1);
    }
    const QString n = QString::number(nummer);
    const QString eintrag = u'|' + name + u'|' + n;
    c_[0] += n + u',';
    g_[0] += eintrag;
    const auto i = static_cast<size_t>(k);
    // The first group of a category brings the heading text, later ones add to the lists. Entry 0
    // holds the program name from the start, so for k = 0 neither branch runs and the group is not
    // entered twice.
    if (c_[i].isEmpty()) {
      c_[i] = kategorieText + u'|' + n + u',';
      g_[i] = eintrag;
    } else if (k > 0) {
      c_[i] += n + u',';
      g_[i] += eintrag;
    }
  }

  QStringList zeilen() const {
    QStringList liste;
    for (size_t i = 0; i < c_.size(); ++i) {
      // Categories without a group are gaps left by resize and give no line.
      if (!c_[i].isEmpty()) liste.append(c_[i] + g_[i]);
    }
    return liste;
  }

 private:
  std::vector<QString> c_;
  std::vector<QString> g_;
};

// The text of a row: at most 70 characters, "|" as "*", a blank when there is none.
QString poiText(const PoiExportZeile& zeile, bool blitzer) {
  QString text = (blitzer ? zeile.speed : zeile.text).toString();
  // The bar separates the fields of an input line, so one inside the text would shift the
  // coordinates. Replacing keeps the length: 100 characters with a bar at index 10 become 70 with
  // a star there.
  if (!blitzer) text = text.left(kTextLaenge).replace(u'|', u'*');
  return text.isEmpty() ? QStringLiteral(" ") : text;
}

bool linkAktiv(const PoiExportDienste& d) { return d.naviStatus && d.naviStatus->Verbindung != 0; }

}  // namespace

// d.prefix and d.starter must be set, while naviStatus and the callbacks may be empty. A return
// between steps 4 and 14 means that a linked navigator is not started again.
void ExportNavigon(const PoiExportDienste& d, PoiExportInfo& info, const PoiExportFenster& fenster,
                   const QString& consoleFile) {
  const wine::WinePrefix& prefix = *d.prefix;
  PoiExportLauf lauf(d, info);
  const QString consoleOrdner = windowsOrdner(consoleFile);
  const QString navigonOrdner = d.navigonOrdner ? *d.navigonOrdner : QString();
  QString settings, styleFile, inputFile, ausgabe, tempCat;
  // 1. The console's settings.
  if (!lauf.schritt([&] {
        settings = prefix.linuxPfad(consoleOrdner + QStringLiteral("POIImportConsole.ini"));
        styleFile = prefix.linuxPfad(SystemAPI::INILesen(settings, "POIImportSettings", "StyleFile"));
        inputFile = prefix.linuxPfad(SystemAPI::INILesen(settings, "POIImportSettings", "InputFile"));
        ausgabe = prefix.linuxPfad(consoleOrdner + QStringLiteral("POI"));
        tempCat = ausgabe + QStringLiteral("/Temp.Cat");
        // The console's settings take the Windows form of the output folder; ausgabe is the same
        // folder in Linux form for the file access here.
        INISchreiben(settings, QStringLiteral("POIImportSettings"), QStringLiteral("OutPath"), consoleOrdner + QStringLiteral("POI"));
        INISchreiben(settings, QStringLiteral("POIImportSettings"), QStringLiteral("LogLevel"), QStringLiteral("3"));
      }))
    return;
  // 2. The files of an earlier run.
  if (!lauf.schritt([&] {
        // Step 5 appends to the style and input files, so leftovers would end up in the new
        // export. The isFile test passes over files that do not exist.
        for (const QString& alt : {styleFile, inputFile, tempCat}) {
          if (QFileInfo(alt).isFile()) dateiLoeschen(alt);
        }
      }))
    return;
  // 3.
  Katalog katalog(d.programmName);
  lauf.schrittText = QStringLiteral("READY");
  // 4. The linked navigator steps aside.
  if (linkAktiv(d)) {
    if (d.naviSenden) d.naviSenden(kNaviPlatzMachen);
    lauf.pause(2000);
  }
  // 5. Style and input lines per group.
  for (const auto& [nummer, gruppe] : lauf.exportGruppen(fenster.gruppen)) {
    const QString name = lauf.displayName(gruppe);
    info.setzen(QStringLiteral("Export all selected POIs to Navigon path: ") + navigonOrdner + u'\n');
    lauf.schrittText = QStringLiteral("WRITE-Style");
    const QString bild = lauf.bild(gruppe);
    const QString bildWindows = bild.isEmpty() ? bild : prefix.windowsPfad(QFileInfo(bild).absoluteFilePath());
    const QString styleZeile = name + u'|' + QString::number(nummer) + u'|' + bildWindows + QStringLiteral("|25|10");
    if (!lauf.schritt([&] { zeilenAnhaengen(styleFile, {styleZeile}); }))
      return;
    lauf.pumpen();
    const int k = static_cast<int>(SystemAPI::ZahlAusText(lauf.einstellung(gruppe, QStringLiteral("Category"), QStringLiteral("0"))));
    katalog.gruppe(k, k >= 0 && k < fenster.kategorien.size() ? fenster.kategorien[k] : QString(), nummer, name);
    lauf.schrittText = QStringLiteral("WRITE-POI");
    const auto zeilen = lauf.zeilen(gruppe);
    // An empty group ends the whole run before the console starts; zeilen() has already set the
    // info line.
    if (!zeilen) return;
    // The key picks speed or text here, while zeilen() goes by the column count. The two must
    // agree, or the value taken is null and the row gets a blank.
    const bool blitzer = isDangerKey(gruppe);
    QStringList ausgabeZeilen;
    for (const PoiExportZeile& zeile : *zeilen) {
      const QString lon = koordinatenText(zeile.longitude);
      const QString lat = koordinatenText(zeile.latitude);
      // A coordinate that prints as "0" drops the row before gezaehlt(), so the final count covers
      // written rows only.
      if (lon == u'0' || lat == u'0') continue;
      ausgabeZeilen.append(QString::number(nummer) + u'|' + poiText(zeile, blitzer) + u'|' + lon + u'|' + lat + u'|');
      lauf.gezaehlt();
    }
    if (!lauf.schritt([&] { zeilenAnhaengen(inputFile, ausgabeZeilen); })) return;
  }
  // 6. The console.
  info.anhaengen(QStringLiteral(" -> Start POI Export to Navigon.."));
  lauf.pause(500);
  lauf.schrittText = QStringLiteral("Start");
  d.starter->programm(consoleFile);
  // 7. Its POI file.
  const QString ovm = ausgabe + QStringLiteral("/POI.OVM");
  info.anhaengen(QStringLiteral("Wait"));
  // The test comes after the pause and runde starts at 1, so without a file the loop ends in round
  // 11, after 11 dots and 22 seconds of pauses.
  for (int runde = 1;; ++runde) {
    info.anhaengen(QStringLiteral("."));
    lauf.pause(2000);
    if (QFileInfo::exists(ovm) || runde > kWarteRunden) break;
  }
  // 8.
  lauf.pause(1000);
  info.anhaengen(QStringLiteral("Copy"));
  const bool nck = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPfad"))
                       .contains(QLatin1String("NCK"));
  // 9.
  if (!QFileInfo::exists(ovm)) {
    info.setzen(QStringLiteral("Error while Data Export with POIImportConsole. No file-output. Check LogFile."));
    return;
  }
  // The rest is attached directly, so navigonOrdner must end in a backslash.
  const auto imNavigator = [&](const QString& rest) { return prefix.linuxPfad(navigonOrdner + rest); };
  const QString poiOrdner = QStringLiteral("POI\\") + d.programmName;
  if (!nck) {
    // 10. Plain layout: a folder of the program's own.
    lauf.schrittText = QStringLiteral("Write-CAT");
    if (!lauf.schritt([&] { zeilenSchreiben(tempCat, katalog.zeilen()); })) return;
    lauf.pause(100);
    lauf.schrittText = QStringLiteral("Make-Dir");
    if (!lauf.schritt([&] { ordnerAnlegen(imNavigator(poiOrdner)); })) return;
    lauf.schrittText = QStringLiteral("Copy OVM");
    if (!lauf.schritt([&] { dateiKopieren(ovm, imNavigator(poiOrdner + u'\\' + d.programmName + QStringLiteral(".OVM"))); }))
      return;
    lauf.schrittText = QStringLiteral("Copy CAT");
    if (!lauf.schritt([&] { dateiKopieren(tempCat, imNavigator(poiOrdner + u'\\' + d.programmName + QStringLiteral(".CAT"))); }))
      return;
  } else {
    // 11. NCK layout: the navigator's catalogue, rebuilt from its first state on every run.
    lauf.schrittText = QStringLiteral("Copy OVM");
    if (!lauf.schritt([&] { dateiKopieren(ovm, imNavigator(poiOrdner + QStringLiteral(".OVM"))); })) return;
    lauf.schrittText = QStringLiteral("Make Backup POI.CAT");
    const QString katalogDatei = imNavigator(QStringLiteral("POI.CAT"));
    const QString sicherung = imNavigator(QStringLiteral("Org_POI.CAT"));
    if (!lauf.schritt([&] {
          // The backup is taken once, from the first state. Later runs restore from it, so lines
          // appended by an earlier run vanish instead of piling up. Copying must come before
          // deleting, or the first state would be lost.
          if (!QFileInfo::exists(sicherung)) dateiKopieren(katalogDatei, sicherung);
          if (QFileInfo::exists(katalogDatei)) dateiLoeschen(katalogDatei);
          dateiKopieren(sicherung, katalogDatei);
        }))
      return;
    lauf.schrittText = QStringLiteral("Make POI.CAT");
    // The empty first string puts a blank line between the old catalogue and the new lines.
    if (!lauf.schritt([&] { zeilenAnhaengen(katalogDatei, QStringList{QString()} + katalog.zeilen()); })) return;
    lauf.pause(100);
  }
  // 12. The console's files go.
  info.anhaengen(QStringLiteral("."));
  lauf.pause(1000);
  lauf.pumpen();
  if (QFileInfo::exists(ovm)) {
    lauf.schrittText = QStringLiteral("DEL OVM");
    if (!lauf.schritt([&] {
          // Temp.Cat is written only in the plain layout and POI.CAT depends on the console, hence
          // the isFile test.
          for (const QString& datei : {ovm, ausgabe + QStringLiteral("/POI.CAT"), tempCat}) {
            if (QFileInfo(datei).isFile()) dateiLoeschen(datei);
          }
        }))
      return;
    lauf.schrittText = QStringLiteral("DEL INIs");
    if (!lauf.schritt([&] {
          dateiLoeschen(inputFile);
          dateiLoeschen(styleFile);
        }))
      return;
  }
  // 13.
  info.anhaengen(QStringLiteral("."));
  const QString anzahl = QString::number(lauf.anzahl);
  info.setzen(QStringLiteral("Export successful! Export ") + anzahl + QStringLiteral(" POI to Navigon"));
  lauf.hinweis(QStringLiteral("Export ") + anzahl + QStringLiteral(" POI to NavigatoR - OK"));
  // 14. The navigator comes back and the link is announced anew.
  if (linkAktiv(d)) {
    d.starter->programm(
        Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("NavigonPfad")));
    lauf.pause(3000);
    // Set back before the announcement, so linkAktiv() reports no link until Verbindung is set
    // again.
    d.naviStatus->Verbindung = 0;
    if (d.naviSenden) d.naviSenden(kNaviAnkuendigen);
    if (d.poiFensterVor) d.poiFensterVor();
  }
}

}  // namespace korvian
