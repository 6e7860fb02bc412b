/*
 * Runs the choice of the diversion text through a table of inputs, one row per outcome plus the
 * cases where two sources compete or a part is missing.
 */
#include "main/traffic/decoding/tmc_umleitung.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TmcUmleitung, TheThreeTextsAndNone) {
  struct Fall {
    const char* name;
    const char* liste;
    const char* ort;
    const char* empfehlung;
    bool traegt;
    const char* text;
  };
  // The expected "die U U12" is intended: the sentence brings its own "U" and the list entries are
  // inserted unchanged.
  const Fall faelle[] = {
      {"routes along the way, advice carried", "U12,U14", "Musterdorf", "", true,
       "Umleitung empfohlen! Sie können den Bereich ab Musterdorf über die U U12,U14 umfahren."},
      {"routes along the way", "U12", "Musterdorf", "", false, "Sie können den Bereich ab Musterdorf über die U U12 umfahren."},
      {"detailed advice wins over the routes", "U12", "Musterdorf", "Empfohlene Umleitung über A9 Musterdorf", true,
       "Empfohlene Umleitung über A9 Musterdorf"},
      {"advice carried without routes", "", "", "", true, "Es wird empfohlen den Bereich zu umfahren!"},
      {"routes without a place and no advice", "U12", "", "", false, ""},
      {"nothing", "", "", "", false, ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The literals hold umlauts, so they are converted as UTF-8 on both sides of the comparison.
    EXPECT_EQ(tmcUmleitungsText(QString::fromUtf8(f.liste), QString::fromUtf8(f.ort), QString::fromUtf8(f.empfehlung), f.traegt),
              QString::fromUtf8(f.text));
  }
}

}  // namespace
}  // namespace korvian
