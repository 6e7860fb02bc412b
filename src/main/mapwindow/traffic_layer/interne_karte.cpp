#include "main/mapwindow/traffic_layer/interne_karte.h"

#include "common/run/step_runner.h"
#include "common/text/number_text.h"
#include "main/mapwindow/traffic_layer/interne_karte_abfrage.h"
#include "main/mapwindow/traffic_layer/interne_karte_maler.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "platform/dao/handles/database.h"

#include <QHash>
#include <QPointF>

#include <chrono>
#include <thread>

namespace korvian {

namespace {

// The columns of a row of POINTS as read per row.
struct OrtsFelder {
  explicit OrtsFelder(const dao::Recordset& r)
      : x(r.Fields(QStringLiteral("X_KOORD"))),
        y(r.Fields(QStringLiteral("Y_KOORD"))),
        naechster(r.Fields(QStringLiteral("POSITIVE_OFFSET"))),
        nummer(r.Fields(QStringLiteral("ROADNUMBER"))),
        name(r.Fields(QStringLiteral("ROADNAME"))),
        ortsName(r.Fields(QStringLiteral("FIRST_NAME"))),
        typ(r.Fields(QStringLiteral("TYPE"))),
        untertyp(r.Fields(QStringLiteral("SUBTYPE"))),
        inPositive(r.Fields(QStringLiteral("IN_POSITIVE"))),
        urban(r.Fields(QStringLiteral("URBAN"))) {}
  dao::FieldValue x, y, naechster, nummer, name, ortsName, typ, untertyp, inPositive, urban;
};

// The positions of the rows of a pass by location code. Most next locations are rows of the same
// pass: looking them up here spares a seek in the table for each row.
using Positionen = QHash<qint64, QPointF>;

Positionen lesePositionen(dao::Database& db, const InterneKartenAbfrage& abfrage) {
  Positionen positionen;
  dao::Recordset r = db.OpenRecordset(abfrage.positionenSql, dao::dbOpenForwardOnly, 0, abfrage.grenzen);
  const dao::FieldValue code = r.Fields(0);
  const dao::FieldValue x = r.Fields(1);
  const dao::FieldValue y = r.Fields(2);
  for (; !r.Eof(); r.MoveNext()) {
    positionen.insert(code.Value().toLongLong(), QPointF(x.Value().toDouble(), y.Value().toDouble()));
  }
  return positionen;
}

// The position of the location `code`: from the pass's rows, else from the table; none when the
// table lacks it or its position.
std::optional<QPointF> folgePosition(qint64 code, const Positionen& positionen, dao::Recordset& orte,
                                     const OrtsFelder& folge) {
  const auto bekannt = positionen.constFind(code);
  if (bekannt != positionen.constEnd()) return *bekannt;
  orte.Seek(QStringLiteral("="), {code});
  if (orte.NoMatch()) return std::nullopt;
  const QVariant y = folge.y.Value();
  if (y.isNull()) return std::nullopt;
  return QPointF(folge.x.Value().toDouble(), y.toDouble());
}

// The row with its next location, when both have a position and the row's own location lies
// outside the drawn vector data.
std::optional<StrassenZeile> leseZeile(const OrtsFelder& f, const Positionen& positionen, dao::Recordset& orte,
                                       const OrtsFelder& folge, const DatenBoxRec& daten) {
  const QVariant y1 = f.y.Value();
  if (y1.isNull()) return std::nullopt;
  StrassenZeile z;
  z.x1 = f.x.Value().toDouble();
  z.y1 = y1.toDouble();
  const double urban = SystemAPI::ZahlAusText(f.urban.Value());
  const qint64 naechster = f.naechster.Value().toLongLong();
  if (naechster <= 0) return std::nullopt;
  const std::optional<QPointF> p2 = folgePosition(naechster, positionen, orte, folge);
  if (!p2) return std::nullopt;
  z.x2 = p2->x();
  z.y2 = p2->y();
  if (!ausserhalb(daten, z.x1, z.y1)) return std::nullopt;
  z.nummer = f.nummer.Value().toString();
  if (urban != 0) z.nummer = z.nummer.trimmed();
  z.name = f.name.Value().toString();
  z.ortsName = f.ortsName.Value().toString();
  z.typ = f.typ.Value().toString();
  z.untertyp = f.untertyp.Value().toLongLong();
  z.inPositive = f.inPositive.Value();
  return z;
}

}  // namespace

InterneKarte::InterneKarte(const VerkehrsZeichenLage& lage, const DebugLog& log)
    : pause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }), lage_(lage), log_(log) {}

bool InterneKarte::zeichne(KartenMalKontext& kontext) {
  StepRunner schritte(&log_);
  schritte.checkpoint(QStringLiteral(" / Start Map Street"));
  gelesen_ = 0;
  segmente_ = 0;
  if (quellen_ != nullptr) {
    TmcDatenbank& datenbank = quellen_->datenbank();
    if (datenbank.TMCDatenbankStatus() == TmcDatenbank::kGeschlossen) datenbank.TMCDatenbank(-1);
    // An unavailable database draws nothing and reports nothing.
    if (datenbank.TMCDatenbankStatus() == TmcDatenbank::kOffen) {
      schritte.run([&] { zeichneAus(datenbank.TMCDatenbankObjekt(), kontext, schritte); });
    }
  }
  schritte.checkpoint(QStringLiteral(" / End Map Street"));
  return segmente_ > 0;
}

void InterneKarte::zeichneAus(dao::Database& db, KartenMalKontext& kontext, StepRunner& schritte) {
  const InterneKartenAbfrage abfrage = interneKartenAbfrage(kontext.symbolMass, kontext.ansicht.SichtBox);
  dao::Recordset zeilen = db.OpenRecordset(abfrage.sql, dao::dbOpenForwardOnly, 0, abfrage.grenzen);
  if (zeilen.Eof()) return;
  dao::Recordset orte = db.OpenRecordset(QStringLiteral("POINTS"), dao::dbOpenTable);
  orte.setIndex(QStringLiteral("LOCATIONCODE"));
  const OrtsFelder felder(zeilen);
  const OrtsFelder folge(orte);
  const Positionen positionen = lesePositionen(db, abfrage);
  InterneKartenMaler maler(kontext, lage_);
  for (; !zeilen.Eof() && gelesen_ < kHoechstZeilen; zeilen.MoveNext()) {
    if (lage_.SystemMode > 0 && gelesen_ % kPausenAbstand == 0) pause(lage_.SystemMode);
    ++gelesen_;
    schritte.run([&] {
      const std::optional<StrassenZeile> zeile = leseZeile(felder, positionen, orte, folge, kontext.datenBox);
      if (zeile && maler.zeichne(*zeile)) ++segmente_;
    });
  }
}

}  // namespace korvian
