#pragma once

#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/tmc_bilder.h"

#include <QStringList>
#include <QTemporaryDir>

namespace korvian::testing {

// Records the traffic database's notices.
class AufgezeichneteTmcUmgebung final : public TmcUmgebung {
 public:
  void Hinweis(const QString& text, int, int) override { hinweise << text; }
  bool deutsch() const override { return true; }
  QStringList hinweise;
};

// The sources of the traffic layers in a program folder of their own; the traffic database is
// looked for there under `passwort`.
class VerkehrsQuellenFake final : public VerkehrsQuellen {
 public:
  explicit VerkehrsQuellenFake(const QString& passwort = QStringLiteral("Test"))
      : tmc(ordner.path(), passwort, umgebung) {}

  const MeldungsListe& meldungen() const override { return liste; }
  int WarnMeldung() const override { return warnMeldung; }
  const PicList* picList() const override { return &bilder; }
  TempBild* tempBild() override { return &temp; }
  TmcDatenbank& datenbank() override { return tmc; }

  QTemporaryDir ordner;
  AufgezeichneteTmcUmgebung umgebung;
  MeldungsListe liste;
  int warnMeldung = 0;
  PicList bilder;
  TempBild temp;
  TmcDatenbank tmc;
};

}  // namespace korvian::testing
