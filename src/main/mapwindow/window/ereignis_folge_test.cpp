/*
 * Checks the order of nested events by a log that handlers write on entry and exit.
 */
#include "main/mapwindow/window/ereignis_folge.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(EreignisFolgeTest, AnEventArrivingInsideAHandlerRunsAfterItInArrivalOrder) {
  EreignisFolge folge;
  QStringList ablauf;
  folge.behandle([&] {
    ablauf << QStringLiteral("1 an");
    folge.behandle([&] { ablauf << QStringLiteral("2"); });
    folge.behandle([&] {
      ablauf << QStringLiteral("3 an");
      // Queued from an event that was itself queued: 4 still waits for "3 aus".
      folge.behandle([&] { ablauf << QStringLiteral("4"); });
      ablauf << QStringLiteral("3 aus");
    });
    EXPECT_TRUE(folge.laeuft());
    ablauf << QStringLiteral("1 aus");
  });
  // The outer call returns only with an empty queue, so all four events have run by now.
  EXPECT_FALSE(folge.laeuft());
  EXPECT_EQ(ablauf, (QStringList{QStringLiteral("1 an"), QStringLiteral("1 aus"), QStringLiteral("2"),
                                 QStringLiteral("3 an"), QStringLiteral("3 aus"), QStringLiteral("4")}));
}

}  // namespace
}  // namespace korvian
