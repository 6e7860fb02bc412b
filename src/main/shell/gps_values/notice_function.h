#pragma once

#include <QString>

#include <functional>

namespace korvian {

// Notice channel (`GPSWindow.Hinweis`): text, category, sound, seconds.
using HinweisFunktion = std::function<void(const QString&, int, bool, int)>;

}  // namespace korvian
