/*
 * Opens the traffic database on request, keeps one handle to it and closes it again. The state
 * decides what a call does: opening works from the closed state and closing from the open one, so
 * a failed attempt stays failed for the object's lifetime. Database errors end here as a state,
 * for some of them with a notice to the user.
 */
#include "main/traffic/database/tmc_datenbank.h"

#include "common/vb/vb_error.h"
#include "platform/settings/program_folder.h"

namespace korvian {

namespace {

constexpr int kHinweisSekunden = 120;

QString fehlendeDatenbankHinweis(bool deutsch) {
  return deutsch ? QStringLiteral("Bitte installieren sie die Datenbank für Verkehrsmeldungen: das Programm "
                                  "tmcdb erstellt sie aus der Location-Liste, wie es die README beschreibt.")
                 : QStringLiteral("Please install the german-database: the program tmcdb builds it from the "
                                  "location list as the README describes.");
}

}  // namespace

QString tmcDatenbankPfad(const QString& programmOrdner) {
  return programPath(programmOrdner, QStringLiteral("\\Data\\TMC\\TMC_DB.res"));
}

TmcDatenbank::TmcDatenbank(QString programmOrdner, QString passwort, TmcUmgebung& umgebung)
    : programmOrdner_(std::move(programmOrdner)), passwort_(std::move(passwort)), umgebung_(umgebung) {}

TmcDatenbank::~TmcDatenbank() { TMCDatenbank(0); }

void TmcDatenbank::TMCDatenbank(int openClose) {
  if (openClose == -1) {
    oeffnen();
    return;
  }
  if (status_ == kOffen) {
    try {
      datenbank_.Close();
    } catch (const VbError&) {
      // Closing errors are ignored.
    }
    // Also reached when Close throws: the handle is dropped and a later -1 can open the file
    // again.
    datenbank_ = dao::Database();
    status_ = kGeschlossen;
  }
}

void TmcDatenbank::oeffnen() {
  if (status_ != kGeschlossen) {
    return;  // open already, or failed: not tried again in this run
  }
  try {
    datenbank_ = dao::DBEngine::instance().OpenDatabase(tmcDatenbankPfad(programmOrdner_), false, true,
                                                        QStringLiteral(";PWD=") + passwort_);
    status_ = kOffen;
  } catch (const VbError& e) {
    status_ = kFehlgeschlagen;
    // 3024 stands for a missing file, 3044 for an invalid path.
    if (e.number() == 3024 || e.number() == 3044) {
      umgebung_.Hinweis(fehlendeDatenbankHinweis(umgebung_.deutsch()), 0, kHinweisSekunden);
    }
  }
}

}  // namespace korvian
