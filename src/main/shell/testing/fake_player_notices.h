#pragma once

#include "main/shell/player/player_notices.h"

#include <vector>

namespace korvian::testing {

// The notices as the media-player control sees them: a queue count and a speaking flag that
// tests set, and a record of the notices posted. Like the real voice it counts as busy while an
// announcement of another program is noticed.
class FakePlayerNotices final : public PlayerNotices {
 public:
  struct Notice {
    QString text;
    int category;
    bool operator==(const Notice&) const = default;
  };

  int waiting() const override { return queued; }
  bool busy() const override { return speaking || zeit != 0; }
  qint64 naviAnsageZeit() const override { return zeit; }
  void setNaviAnsageZeit(qint64 tick) override { zeit = tick; }
  void Hinweis(const QString& text, int category, bool, int) override { posted.push_back({text, category}); }

  int queued = 0;
  bool speaking = false;
  qint64 zeit = 0;
  std::vector<Notice> posted;
};

}  // namespace korvian::testing
