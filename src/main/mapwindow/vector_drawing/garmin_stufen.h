#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace korvian {

// The Garmin map level (0 finest .. 15 coarsest) of each zoom step 0..15.
using GarminStufenTabelle = std::array<quint8, 16>;

// The default after a map choice: 10 - i for the steps 0..10; steps 11..15 keep their values.
void garminStufenZuruecksetzen(GarminStufenTabelle& stufen);

// The table for a map with data at the levels marked in imgLevels, from the default row of the
// performance class: a step keeps its row's level when the map has data there, else the finest
// level when the row's is finer still, else the coarsest.
GarminStufenTabelle garminStufenAusLevels(const std::array<bool, 16>& imgLevels, int systemMode);

// The map names (file names without ".img", in any letter case) of a folder, sorted by name.
QStringList garminKarten(const QString& ordner);

}  // namespace korvian
