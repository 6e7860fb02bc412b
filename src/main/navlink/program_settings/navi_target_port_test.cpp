/*
 * Checks zielPortWaehlen with a table of positions and compares both the port and the splitter
 * flag. The numbers tell the sources apart: 12 is the pair, 5 and 6 are the splitter's outputs and
 * 3 is the receiver. Where the current port 6 stays, the pair would otherwise have won with 12, so
 * the result shows that the sources were not tried.
 */
#include "main/navlink/program_settings/navi_target_port.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr std::array kPaarZuerst = {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2};
// Both orders begin with the pair, so they can give different ports only when naviPortNr is 99 and
// both outputs exist.
constexpr std::array kZweiterAusgangZuerst = {PortQuelle::Paar, PortQuelle::Splitter2, PortQuelle::Splitter1};

TEST(ZielPort, FollowsTheWritersOrderOfPairAndSplitterOutputs) {
  struct Fall {
    const char* name;
    ZielPortLage lage;
    std::array<PortQuelle, 3> reihenfolge;
    ZielPort erwartet;
  };
  // verteilt, aktuell, aktuellVerteilt, tempoGleich, naviPortNr, splitter1, splitter2, empfaenger
  const Fall faelle[] = {
      {"neither pair nor splitter: the receiver", {false, 7, true, true, 12, 5, 6, 3}, kPaarZuerst, {3, false}},
      {"current splitter port at the right speed stays", {true, 6, true, true, 12, 5, 6, 3}, kPaarZuerst, {6, true}},
      {"right port, wrong speed: the pair", {true, 6, true, false, 12, 5, 6, 3}, kPaarZuerst, {12, true}},
      {"current port outside the table: the pair", {true, 7, false, true, 12, 5, 6, 3}, kPaarZuerst, {12, true}},
      {"no pair: the first output", {true, 7, false, true, 99, 5, 6, 3}, kPaarZuerst, {5, true}},
      {"no pair: the second output in the other order", {true, 7, false, true, 99, 5, 6, 3}, kZweiterAusgangZuerst,
       {6, true}},
      {"no first output: the second", {true, 7, false, true, 99, 0, 6, 3}, kPaarZuerst, {6, true}},
      {"no second output in the other order: the first", {true, 7, false, true, 99, 5, 0, 3}, kZweiterAusgangZuerst,
       {5, true}},
      {"nothing to read from: the receiver", {true, 7, false, true, 99, 0, 0, 3}, kPaarZuerst, {3, false}},
  };
  for (const Fall& fall : faelle) {
    // Names the failing row, since all of them run through the same two expectations.
    SCOPED_TRACE(fall.name);
    const ZielPort ziel = zielPortWaehlen(fall.lage, fall.reihenfolge);
    EXPECT_EQ(ziel.port, fall.erwartet.port);
    EXPECT_EQ(ziel.splitterFlag, fall.erwartet.splitterFlag);
  }
}

}  // namespace
}  // namespace korvian
