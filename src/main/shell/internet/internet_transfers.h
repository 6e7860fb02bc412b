#pragma once

#include "download/web_download_api.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace korvian {

class WindowPrompts;

// The variables that hold the download-server objects of asynchronous requests.
enum class DownloadSlot {
  EventDownload,   // every request but live tracking
  EventDownload2,  // live tracking (download target 2, upload target 4)
};

// Every transfer of the main program over the internet (`SystemAPI.InternetDownload`,
// `SystemAPI.DateiHochladen`) and the objects of asynchronous requests.
//
// An asynchronous request: the requesting part makes a new object in the slot of its target and
// binds its handler (bindEventDownload), then calls InternetDownload (or DateiHochladen) with
// Extern true; its handler releases the object (releaseEventDownload). A server that ends under
// a request reports failure (2) with the request's target, so the object is released then too.
//
// Synchronous calls (Extern false) run in this process and wait with events running, as
// `Pause` does, because the ports of the navigation programs are served by this thread's
// event loop. While one waits, a second synchronous call fails at once.
class InternetTransfers {
 public:
  using ObjectFactory = std::function<std::unique_ptr<WebDownloadApi>()>;
  using Handler = std::function<void(quint8 Ergebnis, qint16 Ziel)>;

  // newObject makes a download-server object, or nullptr when the server cannot be reached.
  // Boxes of uploads with Meldung go through prompts in German when german() says so.
  InternetTransfers(ObjectFactory newObject, WindowPrompts& prompts, std::function<bool()> german);
  ~InternetTransfers();
  InternetTransfers(const InternetTransfers&) = delete;
  InternetTransfers& operator=(const InternetTransfers&) = delete;

  // A new object in the slot, replacing (releasing) the one there; its InetDownload goes to
  // the handler. nullptr, with the slot empty, when no object could be made.
  WebDownloadApi* bindEventDownload(DownloadSlot slot, Handler handler);
  // Drops the binding and releases the object (deleted once control is back in the event loop,
  // so a handler may release the object whose event it handles).
  void releaseEventDownload(DownloadSlot slot);
  WebDownloadApi* heldObject(DownloadSlot slot) const;
  // The held objects' bus connection was closed, and the server let them go with it: a request
  // handed to one reports failure (2) with its target, as when the server ends under it.
  void objectsLost();

  // Downloads URL (http, https or ftp) to the file Datei. Extern true: hands the request to the
  // object of the target's slot (2: EventDownload2, else EventDownload) and returns whether it
  // was handed over; the outcome arrives by its InetDownload. Extern false: downloads here and
  // returns whether the file arrived. The file is replaced only by a complete, non-empty
  // download; otherwise the previous file stays. An address without host (not configured)
  // fails at once and contacts nothing.
  bool InternetDownload(const QString& URL, const QString& Datei, bool Extern, int Target);

  // Uploads the file into the remote folder of the upload server (account of the download
  // settings). Extern true: through the held object of target 3 (EventDownload) or 4
  // (EventDownload2), any other target fails at once. Extern false: here, with the success or
  // error box when Meldung is set. No configured server fails at once.
  bool DateiHochladen(const QString& Datei, const QString& Ordner, bool Meldung, bool Extern,
                      int Target);

 private:
  // The handler of a slot's object and the target of the request handed to it, until it reports.
  struct SlotRequest {
    Handler handler;
    std::optional<qint16> target;
  };

  std::unique_ptr<WebDownloadApi>& slotObject(DownloadSlot slot);
  SlotRequest& slotRequest(DownloadSlot slot) { return requests_[static_cast<std::size_t>(slot)]; }
  bool downloadHere(const QString& URL, const QString& Datei, int Target);
  bool uploadHere(const QString& Datei, const QString& Ordner);
  void showUploadResult(bool uploaded) const;
  // Runs events until finished is set.
  static void waitWithEvents(const bool& finished);

  ObjectFactory newObject_;
  WindowPrompts& prompts_;
  std::function<bool()> german_;
  std::unique_ptr<WebDownloadApi> EventDownload_;
  std::unique_ptr<WebDownloadApi> EventDownload2_;
  std::array<SlotRequest, 2> requests_;
  bool waiting_ = false;
};

}  // namespace korvian
