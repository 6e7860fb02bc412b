/*
 * Imports a text file of places, plain or compressed, into a table of the cities database named
 * after the file. DBUpdate checks the name, opens the file, rebuilds the table, stores the
 * populated places, adds indexes, commits and finally compacts. The writes are held back until the
 * commit, so the steps before it can be dropped as a whole. Progress and errors go to the optional
 * callbacks in dienste_ and to the returned result.
 */
#include "main/mapwindow/search/orte_import.h"

#include "common/run/user_input_pause.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_zeile.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/dao/handles/dao.h"
#include "platform/dao/handles/held_writes.h"
#include "platform/dao/handles/whole_creation.h"
#include "platform/stream/compressed_file_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace korvian {

namespace {

constexpr int kPoiVerwaltung = 240;  // EinstCheck: POI management on

// Reads a file's lines, unpacking gzip or bzip2.
class ZeilenLeser {
 public:
  bool open(const QString& path) { return reader_.open(path); }
  QString fehler() const { return reader_.errorText(); }
  // The next line without its line feed; false at the end of the file.
  bool naechste(QByteArray& zeile) {
    // A line may span several blocks of 64 KiB, so its pieces are collected in zeile until a line
    // feed turns up.
    zeile.clear();
    for (;;) {
      if (pos_ == puffer_.size()) {
        puffer_.resize(1 << 16);
        const qint64 n = reader_.read(puffer_.data(), puffer_.size());
        if (n <= 0) {
          puffer_.clear();
          pos_ = 0;
          // A last line without a line feed is still handed out; the next call then finds nothing
          // and returns false. An empty line inside the file returns true with empty content.
          return !zeile.isEmpty();
        }
        puffer_.resize(n);
        pos_ = 0;
      }
      const qsizetype lf = puffer_.indexOf('\n', pos_);
      if (lf >= 0) {
        zeile.append(puffer_.constData() + pos_, lf - pos_);
        pos_ = lf + 1;
        return true;
      }
      zeile.append(puffer_.constData() + pos_, puffer_.size() - pos_);
      // Marks the block as used up, which makes the next round read a new one.
      pos_ = puffer_.size();
    }
  }

 private:
  CompressedFileReader reader_;
  QByteArray puffer_;
  qsizetype pos_ = 0;
};

// Replaces the table of that name with an empty one. Names go into the SQL text in brackets, so
// they must have passed tabellenName.
void legeTabelleAn(dao::Database& db, const QString& name) {
  try {
    db.Execute(QStringLiteral("DROP TABLE [%1]").arg(name));
  } catch (const VbError&) {
    // no such table yet
  }
  dao::TableDef td = db.CreateTableDef(name);
  dao::Field id = td.CreateField(QStringLiteral("ID"), dao::dbLong);
  // The attributes have to be set before the field is appended.
  id.setAttributes(dao::dbAutoIncrField);
  td.Fields().Append(id);
  td.AppendField(QStringLiteral("Long"), dao::dbLong);
  td.AppendField(QStringLiteral("Lat"), dao::dbLong);
  td.AppendField(QStringLiteral("FC"), dao::dbText, 1);
  td.AppendField(QStringLiteral("DSG"), dao::dbText, 10);
  td.AppendField(QStringLiteral("POP"), dao::dbLong);
  td.AppendField(QStringLiteral("EVAL"), dao::dbLong);
  // A few places have no ASCII name.
  for (const QString& name : {QStringLiteral("NAME"), QStringLiteral("FULL_NAME")}) {
    dao::Field text = td.CreateField(name, dao::dbText, 200);
    text.setAllowZeroLength(true);
    td.Fields().Append(text);
  }
  db.TableDefs().Append(td);
}

}  // namespace

OrteImport::OrteImport(OrteImportDienste dienste) : dienste_(std::move(dienste)) {}

// Turns "cities1000.txt.gz" into "cities1000": first ".gz" goes, then the four characters of the
// extension. Whatever is left must be 1 to 64 letters, digits or underscores, otherwise the result
// is empty and the import is refused.
QString OrteImport::tabellenName(const QString& datei) {
  QString name = QFileInfo(datei).fileName();
  if (name.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) name.chop(3);
  name.chop(4);
  static const QRegularExpression erlaubt(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
  return erlaubt.match(name).hasMatch() ? name : QString();
}

OrteImportErgebnis OrteImport::DBUpdate(const QString& datei) {
  OrteImportErgebnis ergebnis;
  const auto caption = [&](const QString& text) {
    if (dienste_.caption) dienste_.caption(text);
  };
  const auto hinweis = [&](const QString& text, int kategorie) {
    if (dienste_.notices != nullptr) dienste_.notices->Hinweis(text, kategorie, true, 120);
  };
  // Checked before a file is opened or the database touched, so a refused name changes nothing.
  const QString tabelle = tabellenName(datei);
  if (tabelle.isEmpty()) {
    ergebnis.fehler = QStringLiteral("The file name \"%1\" is not a valid table name (letters, digits and _ only).")
                          .arg(QFileInfo(datei).fileName());
    caption(ergebnis.fehler);
    hinweis(ergebnis.fehler, 3);
    return ergebnis;
  }
  ZeilenLeser leser;
  if (!leser.open(datei)) {
    ergebnis.fehler = leser.fehler();
    caption(ergebnis.fehler);
    hinweis(ergebnis.fehler, 3);
    return ergebnis;
  }

  const QString pfad = OrteDatenbank::pfad(dienste_.programmPfad);
  const QString connect = QStringLiteral(";PWD=") + dienste_.passwort;
  int fehler = 0;
  // Reports an error with the number of rows stored so far, and returns true once kFehlerGrenze
  // errors have come up; the reading loop stops on that.
  const auto meldeFehler = [&](const VbError& e) {
    const QString text = QString::number(ergebnis.gespeichert) + QStringLiteral(" - Error: ") +
                         e.description();
    caption(text);
    hinweis(text, 3);
    return ++fehler >= kFehlerGrenze;
  };
  bool abgebrochen = false;  // by the program's end
  {
    // Declared before gehalten, so on an early return the held writes are destroyed first, while
    // the database object still exists.
    dao::Database db;
    // The old places or all of the new: what the import writes reaches the file only at its
    // end, so an import cut off at any moment leaves the places as they were.
    std::optional<dao::HeldWrites> gehalten;
    try {
      QDir().mkpath(QFileInfo(pfad).absolutePath());
      // An empty file is what a creation cut off by an earlier version left: it is made anew.
      if (QFileInfo(pfad).size() == 0) {
        dao::CreateDatabaseWhole(pfad, QString::fromLatin1(dao::dbLangGeneral) + connect, [](dao::Database&) {});
      }
      db = dao::DBEngine::instance().OpenDatabase(pfad, true, false, connect);
      // Must come before legeTabelleAn, so that dropping the old table is held back together with
      // the new rows.
      gehalten.emplace(db);
      legeTabelleAn(db, tabelle);
    } catch (const VbError& e) {
      meldeFehler(e);
      ergebnis.fehler = e.description();
      // Without a table there is nothing to fill, so a single error ends the import here, whatever
      // the error limit.
      return ergebnis;
    }
    dao::Recordset rs = db.OpenRecordset(tabelle);
    QByteArray zeile;
    bool ende = false;
    while (!ende && leser.naechste(zeile)) {
      const std::optional<OrtZeile> ort = leseOrtZeile(zeile);
      // The first line that can't be parsed ends the reading; the rows stored before it are kept.
      if (!ort) break;
      // Only populated places are stored; other feature classes are passed over without counting.
      if (ort->fc != QLatin1String("P")) continue;
      try {
        rs.AddNew();
        rs.Fields(QStringLiteral("Long")) = ort->lon;
        rs.Fields(QStringLiteral("Lat")) = ort->lat;
        rs.Fields(QStringLiteral("FC")) = ort->fc;
        rs.Fields(QStringLiteral("DSG")) = ort->dsg;
        rs.Fields(QStringLiteral("POP")) = ort->pop;
        rs.Fields(QStringLiteral("EVAL")) = ort->eval;
        rs.Fields(QStringLiteral("NAME")) = ort->name;
        rs.Fields(QStringLiteral("FULL_NAME")) = ort->fullName;
        rs.Update();
        // Counted after Update, so a row that failed is not included.
        ++ergebnis.gespeichert;
        if (ergebnis.gespeichert % kFortschrittAlle == 0) {
          caption(QString::number(ergebnis.gespeichert));
          // Handling events here keeps the window alive and lets a request to end the program
          // arrive, which is asked for right after.
          if (dienste_.pumpEvents) dienste_.pumpEvents();
          // The program's end cuts the import off: nothing of it is kept.
          ende = abgebrochen = UserInputPause::endPending();
        }
      } catch (const VbError& e) {
        // Drops the half-filled row so that the next AddNew can start a new one. Reaching the
        // error limit ends the loop but does not set abgebrochen, so the rows stored until then
        // are still committed.
        rs.CancelUpdate();
        ende = meldeFehler(e);
      }
    }
    rs.Close();
    if (abgebrochen) {
      // Gives up the held writes before the database closes. The result then has a count of 0 and
      // no error text.
      gehalten.reset();
      db.Close();
      ergebnis.gespeichert = 0;
      return ergebnis;
    }
    // A failed index is reported but does not stop the import, since the table can be read without
    // it, only more slowly.
    try {
      db.Execute(QStringLiteral("CREATE INDEX NAME ON [%1] (NAME)").arg(tabelle));
      db.Execute(QStringLiteral("CREATE INDEX LAT ON [%1] (LAT)").arg(tabelle));
    } catch (const VbError& e) {
      meldeFehler(e);
    }
    try {
      gehalten->Commit();
    } catch (const VbError& e) {
      meldeFehler(e);
      ergebnis.fehler = e.description();
      // Nothing was committed, so the rows counted so far must not be reported as stored.
      ergebnis.gespeichert = 0;
      db.Close();
      return ergebnis;
    }
    // Compacting needs the file closed, so this has to come first.
    db.Close();
  }

  // With no row stored the text is "Format-Error", also when the lines were readable but held no
  // populated place.
  const QString text = ergebnis.gespeichert > 0 ? QString::number(ergebnis.gespeichert) + QStringLiteral(" - OK")
                                                : QStringLiteral("Format-Error");
  caption(text);
  if (dienste_.settings != nullptr && dienste_.settings->EinstCheck.size() > kPoiVerwaltung) {
    dienste_.settings->EinstCheck[kPoiVerwaltung] = true;
  }
  hinweis(text, 2);

  // The places are already committed; only the compacting is left out when the program is ending.
  if (UserInputPause::endPending()) return ergebnis;
  caption(QStringLiteral("Database compacting..."));
  try {
    if (dienste_.compact) {
      dienste_.compact(pfad, connect);
    } else {
      dao::DBEngine::instance().CompactInPlace(pfad, connect);
    }
    // Shown only after compacting has worked; otherwise the caption stays at "Database
    // compacting...".
    caption(QStringLiteral("Import OK - ") + QString::number(ergebnis.gespeichert));
  } catch (const VbError&) {
    // the database stays as it is, uncompacted
  }
  return ergebnis;
}

}  // namespace korvian
