/*
 * Ends the hosted program in a fixed order, working on its window through WindowSystem and on the
 * hosting window through NaviSchliessenHost.
 */
#include "main/navlink/hosting_window/navi_window_close.h"

namespace korvian {
namespace {

constexpr int kWarteSchritte = 20;
constexpr int kWarteMs = 100;
constexpr int kKlickPauseMs = 350;
constexpr int kPortPauseMs = 1000;
constexpr int kArtOhneRahmen = 7;
constexpr int kArtTcp = 9;

}  // namespace

void naviSchliessen(WindowSystem& fenster, WindowHandle programm, int art, bool naviHatEmpfaenger,
                    NaviSchliessenHost& host, int& naviTyp, NaviStatusRec& status) {
  // The pause lets events run, so the answer can arrive during the wait; after 20 rounds, about 2
  // s, closing goes on without it.
  for (int schritt = 0; schritt < kWarteSchritte && host.antwortAusstehend(); ++schritt) host.pause(kWarteMs);
  host.timerAus();
  if (programm != 0) {
    if (art == kArtOhneRahmen) fenster.setDecorated(programm, true);
    fenster.raiseWindow(programm);
    fenster.requestClose(programm);
  }
  if (art == kArtTcp) {
    host.pause(kKlickPauseMs);
    host.schliessenKlick();
    if (naviHatEmpfaenger) {
      host.pause(kPortPauseMs);
      host.gpsPortOeffnen();
    }
  }
  // Cleared before entladen, so the unloading already finds no program running.
  naviTyp = 0;
  status.Verbindung = 0;
  host.entladen();
}

}  // namespace korvian
