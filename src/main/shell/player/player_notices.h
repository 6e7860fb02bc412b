#pragma once

#include "main/shell/notices/notice_channel.h"

#include <QString>

namespace korvian {

// What the media-player control needs of the notices: the queue, the busy voice, the time of an
// outside program's announcement and the notice entry.
class PlayerNotices {
 public:
  virtual ~PlayerNotices() = default;
  virtual int waiting() const = 0;                  // notices in the speech queue
  virtual bool busy() const = 0;                    // SystemAPI.SpracheBeschaeftigt
  virtual qint64 naviAnsageZeit() const = 0;        // NaviAnsageZeit, 0 = none
  virtual void setNaviAnsageZeit(qint64 tick) = 0;
  virtual void Hinweis(const QString& text, int category, bool withSound, int seconds) = 0;
};

// The program's notice channel in that form.
class ChannelPlayerNotices final : public PlayerNotices {
 public:
  explicit ChannelPlayerNotices(NoticeChannel& channel) : channel_(channel) {}
  int waiting() const override { return channel_.warteschlange.HinweisAnzahl; }
  bool busy() const override { return channel_.SpracheBeschaeftigt(); }
  qint64 naviAnsageZeit() const override { return channel_.NaviAnsageZeit; }
  void setNaviAnsageZeit(qint64 tick) override { channel_.NaviAnsageZeit = tick; }
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override {
    channel_.Hinweis(text, category, withSound, seconds);
  }

 private:
  NoticeChannel& channel_;
};

}  // namespace korvian
