#pragma once

#include "main/traffic/window/tmc_nachbarn.h"

#include <functional>

namespace korvian {

class NoticeChannel;
class PlayerControl;
class WindowServices;

// The traffic window's neighbours over the program's parts: the window services, the notice
// queue, the players' window to bring back, the prefix of the Windows programs and the font and
// colour dialogs.
class TrafficWindowServices final : public TmcFensterdienste {
 public:
  TrafficWindowServices(WindowServices& services, const WindowSystem& windows) : services_(services), windows_(windows) {}
  WindowHandle FensterSuchen(const QString& pattern, int mode) const override;
  WindowHandle Vordergrund() const override;  // the window in front now
  void setVordergrundFenster(WindowHandle window) override;
  void NaviVordergrund(int steps) override;

 private:
  WindowServices& services_;
  const WindowSystem& windows_;
};

class TrafficWindowNotices final : public TmcHinweise {
 public:
  // `channel`: the program's notices, null until they are set.
  explicit TrafficWindowNotices(std::function<NoticeChannel*()> channel) : channel_(std::move(channel)) {}
  void HinweisListeLeeren() override;

 private:
  std::function<NoticeChannel*()> channel_;
};

class TrafficWindowReturn final : public TmcRueckkehr {
 public:
  // `players`: the program's media players, null until they are set.
  explicit TrafficWindowReturn(std::function<PlayerControl*()> players) : players_(std::move(players)) {}
  void setRueckkehrFenster(qint64 tickMs, WindowHandle window) override;

 private:
  std::function<PlayerControl*()> players_;
};

// The stored Wine prefix, read at each use.
class TrafficWindowPrefix final : public TmcPrefix {
 public:
  QString lokalerPfad(const QString& windowsPfad) const override;
  bool starten(const QString& programm, const QStringList& argumente) override;
};

class TrafficWindowDialogs final : public TmcFormatDialoge {
 public:
  explicit TrafficWindowDialogs(QWidget* owner) : owner_(owner) {}
  std::optional<QFont> schrift(const QFont& start) override;
  std::optional<qint32> farbe(qint32 start) override;

 private:
  QWidget* owner_;
};

}  // namespace korvian
