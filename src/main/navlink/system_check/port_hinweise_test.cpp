/*
 * Checks the texts of `portHinweise` word for word, with the templates read from the English
 * language file in the data folder. A changed wording there, or a changed order of the values
 * passed to a template, therefore fails here too. One test goes through a device that is present,
 * the other covers a missing one.
 */
#include "main/navlink/system_check/port_hinweise.h"

#include "main/shell/languages/language_file.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

testing::FesteVorlagen englisch() {
  testing::FesteVorlagen vorlagen;
  loadLanguageTexts(QStringLiteral(KORVIAN_DATA_DIR "/Data/Language/english.lng"), vorlagen.texte);
  return vorlagen;
}

TEST(PortHinweiseTest, EachFindingGivesItsRemedyWithTheProcessAndThePort) {
  const testing::FesteVorlagen texte = englisch();
  const QString geraet = QStringLiteral("/dev/ttyUSB0");
  // Only `vorhanden` is set, so the empty result below also rests on the defaults of the struct:
  // no holders, opening allowed.
  SerialPortZugang frei;
  frei.vorhanden = true;
  EXPECT_TRUE(portHinweise(frei, 5, geraet, texte).isEmpty());

  // The last case combines two holders with refused access and so fixes the order of the texts:
  // holders as listed, then the group.
  const struct {
    const char* fall;
    QList<PortHalter> halter;
    bool erlaubt;
    QStringList erwartet;
  } faelle[] = {
      {"ModemManager", {{812, QStringLiteral("ModemManager")}}, true,
       {QStringLiteral("ModemManager (process 812) holds COM5 (/dev/ttyUSB0): it takes GPS receivers for modems. "
                       "Stop it with \"sudo systemctl disable --now ModemManager\" and connect again.")}},
      {"brltty", {{77, QStringLiteral("brltty")}}, true,
       {QStringLiteral("brltty (process 77) holds COM5 (/dev/ttyUSB0): it takes some USB serial adapters for braille "
                       "displays. Unless a braille display is used, remove it with \"sudo apt remove brltty\" and plug "
                       "the receiver in again.")}},
      {"gpm and another program, no access",
       {{9, QStringLiteral("gpm")}, {4242, QStringLiteral("minicom")}},
       false,
       {QStringLiteral("gpm (process 9) holds COM5 (/dev/ttyUSB0): it reads mice from serial ports. Stop it with "
                       "\"sudo systemctl disable --now gpm\" and connect again."),
        QStringLiteral("minicom (process 4242) holds COM5 (/dev/ttyUSB0), so the GPS receiver cannot be read. End "
                       "minicom and connect again."),
        QStringLiteral("The user fahrer may not open COM5 (/dev/ttyUSB0). Add the user to the group dialout with "
                       "\"sudo usermod -aG dialout fahrer\", then log out and in again.")}},
  };
  for (const auto& f : faelle) {
    // Starting from a copy of `frei` keeps the cases independent. Group and user are filled in
    // every case, but show up only where opening is refused.
    SerialPortZugang zugang = frei;
    zugang.halter = f.halter;
    zugang.oeffnenErlaubt = f.erlaubt;
    zugang.gruppe = QStringLiteral("dialout");
    zugang.benutzer = QStringLiteral("fahrer");
    EXPECT_EQ(portHinweise(zugang, 5, geraet, texte), f.erwartet) << f.fall;
  }
}

TEST(PortHinweiseTest, AMissingDeviceSaysOnlyThat) {
  SerialPortZugang fehlt;
  // Refused access would give the group text for a device that is present; here it must not add a
  // second one.
  fehlt.oeffnenErlaubt = false;
  EXPECT_EQ(portHinweise(fehlt, 5, QStringLiteral("/dev/ttyUSB0"), englisch()),
            QStringList{QStringLiteral("COM5 (/dev/ttyUSB0) is not there. Is the receiver plugged in?")});
}

}  // namespace
}  // namespace korvian
