/*
 * Lets tests of code that controls media players run without a real one. The test sets players up
 * with add, the code under test sends commands, and the test then reads commands and state. A
 * player lives in two containers, order for the listing and state for its details, which add and
 * leave change together.
 */
#pragma once

#include "platform/sound/media_players.h"

#include <map>

namespace korvian::testing {

// Players held in memory; commands change the status as a real player would and are recorded
// as "Method player".
class FakeMediaPlayers final : public MediaPlayers {
 public:
  bool available() const override { return true; }
  QStringList players() const override { return order; }
  MediaPlayerInfo info(const QString& player) const override {
    const auto it = state.find(player);
    return it == state.end() ? MediaPlayerInfo{} : it->second;
  }
  void Play(const QString& player) override { act("Play", player, PlaybackStatus::Playing); }
  void Pause(const QString& player) override { act("Pause", player, PlaybackStatus::Paused); }
  void Stop(const QString& player) override { act("Stop", player, PlaybackStatus::Stopped); }
  void Next(const QString& player) override { record("Next", player); }
  void Previous(const QString& player) override { record("Previous", player); }
  void Quit(const QString& player) override {
    if (!info(player).canQuit) return;
    // Recorded before leave, because record skips a player that is no longer in state.
    record("Quit", player);
    leave(player);
  }

  void add(const QString& player, PlaybackStatus status, QStringList artists = {}, QString title = {},
           bool canQuit = true) {
    // Add a player once: a second add replaces its state but lists it twice in order.
    order.append(player);
    state[player] = MediaPlayerInfo{status, std::move(artists), std::move(title), canQuit};
  }
  void leave(const QString& player) {
    order.removeAll(player);
    state.erase(player);
  }

  QStringList order;
  std::map<QString, MediaPlayerInfo> state;
  QStringList commands;

 private:
  void record(const char* method, const QString& player) {
    if (state.contains(player)) commands.append(QLatin1String(method) + ' ' + player);
  }
  void act(const char* method, const QString& player, PlaybackStatus status) {
    // Without this check, state[player] below would create an entry for an unknown player that
    // order does not list.
    if (!state.contains(player)) return;
    record(method, player);
    state[player].status = status;
  }
};

}  // namespace korvian::testing
