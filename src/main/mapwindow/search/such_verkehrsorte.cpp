/*
 * Finds traffic locations and their streets in the POINTS table of the traffic database.
 * verkehrsdatenbank opens that database through `verkehr_` when it is still closed, and the
 * searches use the returned pointer without closing it. gebietsKette climbs from a location to the
 * areas around it by following AREA_REFERENCE from row to row, and both searches use it for their
 * captions.
 */
#include "common/vb/vb_error.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/such_text.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "platform/dao/functions/jet_functions.h"

#include <QElapsedTimer>

namespace korvian {

namespace {

constexpr qsizetype kHoechstensZeilen = 100;
constexpr double kHundertTausendstel = 100000;
constexpr qint64 kKleinstesGebiet = 256;
constexpr qint64 kGebietsketteMs = 140;
const QString kPopTrenner = QStringLiteral("   Pop:");

// A column name cannot be a query parameter and is put into the SQL text, so it comes from these
// two fixed names and not from input.
QString spaltenName(VerkehrsSpalte spalte) {
  return spalte == VerkehrsSpalte::LOCATIONCODE ? QStringLiteral("LOCATIONCODE") : QStringLiteral("FIRST_NAME");
}

// `SuchAREA`: the names of the areas around the location with area reference `gebiet`, from the
// outermost found to the nearest ("Liechtenstein / Oberland"), or with `nurErstes` the nearest
// alone; empty for a reference below 257. Bounded by 140 ms (a loop in the table ends there).
QString gebietsKette(dao::Database& db, qint64 gebiet, bool nurErstes) {
  // A start at 256 ends here, while the loop still looks up 256 when a row on the way refers to
  // it.
  if (gebiet <= kKleinstesGebiet) return {};
  dao::Recordset punkte = db.OpenRecordset(QStringLiteral("POINTS"));
  punkte.setIndex(QStringLiteral("LOCATIONCODE"));
  QString text;
  QElapsedTimer uhr;
  uhr.start();
  while (gebiet >= kKleinstesGebiet && uhr.elapsed() <= kGebietsketteMs) {
    punkte.Seek(QStringLiteral("="), {gebiet});
    if (punkte.NoMatch()) break;
    const QString name = punkte.Fields(QStringLiteral("FIRST_NAME")).toString();
    gebiet = punkte.Fields(QStringLiteral("AREA_REFERENCE")).Value().toLongLong();
    // Each outer area goes in front: "Oberland /" becomes "Liechtenstein / Oberland /". The return
    // cuts the last slash, and its min keeps an empty text from being cut.
    text = nurErstes ? name : (name + QStringLiteral(" / ") + text).trimmed();
    // An area without a name does not end the search for the nearest one; the climb goes on to the
    // next.
    if (nurErstes && !text.isEmpty()) break;
  }
  return nurErstes ? text : text.chopped(std::min<qsizetype>(1, text.size())).trimmed();
}

}  // namespace

dao::Database* KartenSuchDatenbanken::verkehrsdatenbank() {
  if (verkehr_ == nullptr) return nullptr;
  // A failed open is not tried again: it told its notice once.
  if (verkehr_->TMCDatenbankStatus() == TmcDatenbank::kGeschlossen) verkehr_->TMCDatenbank(-1);
  // The status is read again, since the attempt to open may have failed.
  return verkehr_->TMCDatenbankStatus() == TmcDatenbank::kOffen ? &verkehr_->TMCDatenbankObjekt() : nullptr;
}

// `bisher` is the number of rows already used up of the 100 allowed: with 30, at most 70 are read,
// and from 100 on neither entries nor `erster` are filled.
OrtsErgebnis KartenSuchDatenbanken::sucheVerkehrsorte(VerkehrsSpalte spalte, const QString& text, qsizetype bisher) {
  OrtsErgebnis ergebnis;
  dao::Database* db = verkehrsdatenbank();
  if (db == nullptr) return ergebnis;
  const QString name = spaltenName(spalte);
  try {
    dao::Recordset rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM [POINTS] WHERE (X_KOORD is not NULL and Y_KOORD is not NULL) AND %1 Like ? ORDER BY %1")
            .arg(name),
        dao::dbOpenForwardOnly, 0, {getipptMuster(text) + u'*'});
    for (qsizetype n = bisher; !rs.Eof() && n < kHoechstensZeilen; rs.MoveNext(), ++n) {
      // The area chain is built for the first hit alone, as one chain can take about 140 ms.
      if (!ergebnis.erster) {
        ergebnis.erster = OrtsLage{rs.Fields(QStringLiteral("X_KOORD")).Value().toDouble() / kHundertTausendstel,
                                   rs.Fields(QStringLiteral("Y_KOORD")).Value().toDouble() / kHundertTausendstel, 0,
                                   gebietsKette(*db, rs.Fields(QStringLiteral("AREA_REFERENCE")).Value().toLongLong(), false)};
      }
      ergebnis.eintraege.append({rs.Fields(name).toString(), -1});
    }
  } catch (const VbError&) {
    // a damaged table: what was read stands
  }
  return ergebnis;
}

// Without an open database the result is nullopt; an empty list means that the database was there
// but gave no street.
std::optional<QList<SuchEintrag>> KartenSuchDatenbanken::sucheVerkehrsstrassen(const QString& ort) {
  dao::Database* db = verkehrsdatenbank();
  if (db == nullptr) return std::nullopt;
  QList<SuchEintrag> strassen;
  // Without the suffix indexOf gives -1, and left(-1) returns the whole text.
  const QString name = ort.left(ort.indexOf(kPopTrenner));
  try {
    dao::Recordset rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [POINTS] WHERE FIRST_NAME Like ?"),
                                          dao::dbOpenForwardOnly, 0, {dao::JetLikeLiteral(name) + u'*'});
    QList<QPair<QVariant, QVariant>> gesehen;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QPair<QVariant, QVariant> lage{rs.Fields(QStringLiteral("X_KOORD")).Value(), rs.Fields(QStringLiteral("Y_KOORD")).Value()};
      // Locations with the same coordinates are listed once, with the text and code of the first
      // row. The rows are not sorted, so all positions seen so far are compared.
      if (gesehen.contains(lage)) continue;
      gesehen.append(lage);
      const QVariant strasse = rs.Fields(QStringLiteral("ROADNAME")).Value();
      // A null road name falls back to the location's own name; an empty one that is not null is
      // kept.
      QString text = !strasse.isNull() ? strasse.toString() : rs.Fields(QStringLiteral("FIRST_NAME")).toString();
      const QString gebiet = gebietsKette(*db, rs.Fields(QStringLiteral("AREA_REFERENCE")).Value().toLongLong(), true);
      if (!gebiet.isEmpty()) text += QStringLiteral(" (") + gebiet + u')';
      strassen.append({text, rs.Fields(QStringLiteral("LOCATIONCODE")).Value().toLongLong()});
    }
  } catch (const VbError&) {
    // a damaged table: what was read stands
  }
  return strassen;
}

}  // namespace korvian
