/*
 * Queues each event; the outermost behandle call drains the queue, while nested calls only append
 * and return.
 */
#include "main/mapwindow/window/ereignis_folge.h"

namespace korvian {

void EreignisFolge::behandle(std::function<void()> ereignis) {
  wartend_.push_back(std::move(ereignis));
  if (laeuft_) return;
  laeuft_ = true;
  while (!wartend_.empty()) {
    // Taken out before the call, as the handler may append to the queue.
    const std::function<void()> naechstes = std::move(wartend_.front());
    wartend_.pop_front();
    naechstes();
  }
  laeuft_ = false;
}

}  // namespace korvian
