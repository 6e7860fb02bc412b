/*
 * Lets derived tests run a complete SystemCheck::Pruefen() with the NaviKonfiguration writers on a
 * Wine prefix made for the test. A test first sets up values, prefix registry files, menu files
 * and stored program values through the helpers. It then calls pruefen() and reads the outcome
 * from the returned dialog, the prefix, the program folder and the recorded boxes. The dialog
 * refers back to the fixture, so it must not outlive it.
 */
#pragma once

#include "common/testing/widget_application.h"
#include "main/navlink/program_settings/navi_configuration.h"
#include "main/navlink/system_check/system_check.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_mixer.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace korvian::testing {

// A system check on a prefix the test builds, with the navigation programs' writers, short
// message texts and recorded boxes.
class NaviCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widgetApplication();
    const std::pair<int, const char*> texte[] = {{58, "on"},     {59, "off"},         {60, "Setup"},
                                                 {62, "Error"},  {70, "Now:"},        {71, "Splitter:"},
                                                 {72, "Direct:"}, {73, "Change it?"}, {74, "Changed."},
                                                 {79, "Failed."}, {165, "Info"}, {75, "Integrated"},
                                                 {76, "#1 was found. Integrate it into #P?"},
                                                 {77, "Warning off, volume 40 %?"}};
    // Rows not listed keep their default text. The marks #1 and #P stay in the templates as they
    // are.
    for (const auto& [zeile, text] : texte) texte_.SprachTexte[zeile][kMessageColumn] = QString::fromLatin1(text);
    werte_.GPSPortNr = 3;
    werte_.gpsEinstellung = QStringLiteral("4800,n,8,1");
  }

  // Builds a new dialog on each call, so a second run starts with fresh rows but sees the files
  // and stored values the first one left. The report header is an empty list here.
  std::unique_ptr<SystemCheck> pruefen() {
    auto d = std::make_unique<SystemCheck>(
        SystemCheckTeile{texte_, prompts_, ordner_.path(), [this] { return werte_; }, paar_, schreiber_, mixer_,
                         wine::WinePrefix(prefix_.ordner()), [](const QString&) { return QStringList(); }, vorlagen_});
    // Set between construction and check, because the dialog chooses a state for this box itself
    // when it is built.
    d->findChild<QCheckBox*>(QStringLiteral("MapOhneSplitter"))->setChecked(ohneSplitter_);
    d->Pruefen();
    return d;
  }
  void pairAufPort12() {
    werte_.VirtPortNr = 11;
    werte_.VirtGPSNr = 12;
    werte_.PortTabelle[9] = 12;
  }
  // A splitter whose first and second outputs are these ports, with check setting 215.
  void splitter(int erster, int zweiter) {
    // splitter(21, 22) puts 21 and 22 into slots 1 and 2. Slot 9 is untouched, so this combines
    // with pairAufPort12().
    werte_.XPortNr = 20;
    werte_.PortTabelle[1] = erster;
    werte_.PortTabelle[2] = zweiter;
    werte_.splitterEinstellung215 = true;
  }
  void tmcAn() { werte_.TMCAktiv = werte_.tmcEinstellung217 = true; }
  // Appends keys in Wine's format to the prefix's system.reg or user.reg.
  void registryErgaenzen(const char* datei, const QByteArray& schluessel) const {
    const QString pfad = prefix_.pfad(QString::fromLatin1(datei));
    // The old content is read in full before the file is written again. The keys are added as they
    // are, so they must bring their own line breaks.
    wine::testing::dateiSchreiben(pfad, wine::testing::dateiLesen(pfad) + schluessel);
  }
  // Whether the prefix publishes COMn.
  bool veroeffentlicht(int port) const {
    // The closing quote and the equals sign belong to the search text, so port 1 does not match an
    // entry for COM10.
    return wine::testing::dateiLesen(prefix_.pfad(QStringLiteral("system.reg")))
        .contains(QStringLiteral("\"COM%1\"=").arg(port).toLatin1());
  }
  // Reads the program's own store in ordner_, not the registry files of the prefix that
  // registryErgaenzen() extends.
  static QString programmWert(const char* name) {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QString::fromLatin1(name));
  }
  static void programmWertSetzen(const char* name, const QString& wert) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QString::fromLatin1(name), wert);
  }
  // A picture whose property was never set also reads as false.
  static bool ok(const SystemCheck& d, const char* bild) {
    return d.bild(QString::fromLatin1(bild))->property("ok").toBool();
  }
  static QString zeile(const SystemCheck& d, const char* label) { return d.label(QString::fromLatin1(label))->text(); }
  // The menu templates of the program folder.
  void menueVorlagen() const {
    wine::testing::dateiSchreiben(ordner_.filePath(QStringLiteral("Data/Menu/menu_navi.ini")), "[1]\r\nPIC1=a.jpg\r\n");
    // The two files name different pictures, so menue() shows which content is in force after a
    // check.
    wine::testing::dateiSchreiben(ordner_.filePath(QStringLiteral("Data/Menu/menu.ini")), "[1]\r\nPIC1=standard.jpg\r\n");
  }
  QByteArray menue() const { return wine::testing::dateiLesen(ordner_.filePath(QStringLiteral("Data/Menu/menu.ini"))); }

  class Paar : public PortpaarAufbau {
   public:
    bool hochfahren() override { return true; }
    void herunterfahren() override {}
    QString fehler() const override { return {}; }
  };

  QTemporaryDir ordner_;
  Registry::ScopedStoreFolder store_{ordner_.path()};
  wine::testing::TestPrefix prefix_;
  LanguageTexts texte_;
  RecordingPrompts prompts_;
  FesteVorlagen vorlagen_;
  Paar paar_;
  NaviKonfiguration schreiber_;
  FakeMixer mixer_;
  SystemCheckWerte werte_;
  // Change this before pruefen(), which copies it into the check box.
  bool ohneSplitter_ = false;
};

}  // namespace korvian::testing
