// A tiny navigation program for the tests of the message relay under Wine. Its window (titled
// "NCK Test Navigator") finds the relay's window, registers the link's messages and announces
// itself; a second window plays a client program. It prints every message it receives, one
// line each (a WM_COMMAND too), and answers commands as its arguments say:
//   N=answer:M:HEX    on command N answer with mode M and the payload HEX
//   N=client:TEXT:V   on command N send the client request TEXT with the value V
//                     (V "self" stands for the client window)
//   N=quit            on command N end
//   /shown            show the window, so that window searches on the display find it
//   /hosted           show the window, titled as a navigation program the navigation window
//                     hosts ("Garmin Mobile PC test"), and end when it is closed
// It ends by itself after a minute (hosted after five).
#include "main/navlink/link/relay_protocol.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kSucheTimer = 1;
constexpr UINT_PTR kEndeTimer = 2;
constexpr UINT kSucheMs = 100;
// Past the longest a test may run (ctest's limit): a navigator left by a killed test ends by
// itself, but never before a loaded machine has started the program and the relay beside it.
constexpr UINT kEndeMs = 600000;
constexpr char kNaviKlasse[] = "KorvianTestNavigator";
constexpr char kClientKlasse[] = "KorvianTestClient";

struct Aktion {
  std::string art;  // "answer", "client" or "quit"
  unsigned modus = 0;
  std::string daten;
  std::string text;
  std::string wert;
};

std::multimap<unsigned, Aktion> aktionen;
bool gehostet = false;
bool gezeigt = false;
HWND navigator = nullptr;
HWND client = nullptr;
HWND relayFenster = nullptr;
UINT announceServer = 0;
UINT announceClient = 0;

void zeile(const char* format, ...) {
  va_list argumente;
  va_start(argumente, format);
  std::vprintf(format, argumente);
  va_end(argumente);
  std::printf("\n");
  std::fflush(stdout);
}

std::string hexText(const void* daten, std::size_t laenge) {
  static const char ziffern[] = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const unsigned char*>(daten);
  for (std::size_t i = 0; i < laenge; ++i) {
    text.push_back(ziffern[bytes[i] >> 4]);
    text.push_back(ziffern[bytes[i] & 0xf]);
  }
  return text;
}

std::string hexBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

bool aktionLesen(const std::string& argument) {
  const std::size_t gleich = argument.find('=');
  if (gleich == std::string::npos) return false;
  const unsigned befehl = static_cast<unsigned>(std::strtoul(argument.substr(0, gleich).c_str(), nullptr, 10));
  std::vector<std::string> teile;
  std::size_t start = gleich + 1;
  for (;;) {
    const std::size_t doppelpunkt = argument.find(':', start);
    teile.push_back(argument.substr(start, doppelpunkt - start));
    if (doppelpunkt == std::string::npos) break;
    start = doppelpunkt + 1;
  }
  Aktion aktion;
  aktion.art = teile[0];
  if (aktion.art == "answer" && teile.size() == 3) {
    aktion.modus = static_cast<unsigned>(std::strtoul(teile[1].c_str(), nullptr, 10));
    aktion.daten = hexBytes(teile[2]);
  } else if (aktion.art == "client" && teile.size() == 3) {
    aktion.text = teile[1];
    aktion.wert = teile[2];
  } else if (aktion.art != "quit" || teile.size() != 1) {
    return false;
  }
  aktionen.emplace(befehl, aktion);
  return true;
}

void copyDataSenden(HWND von, unsigned dwData, const std::string& daten) {
  COPYDATASTRUCT satz{};
  satz.dwData = dwData;
  satz.cbData = static_cast<DWORD>(daten.size());
  satz.lpData = daten.empty() ? nullptr : const_cast<char*>(daten.data());
  DWORD_PTR ergebnis = 0;
  SendMessageTimeoutA(relayFenster, WM_COPYDATA, reinterpret_cast<WPARAM>(von), reinterpret_cast<LPARAM>(&satz),
                      SMTO_ABORTIFHUNG, 2000, &ergebnis);
}

void aktionenAusfuehren(unsigned befehl) {
  const auto [von, bis] = aktionen.equal_range(befehl);
  for (auto it = von; it != bis; ++it) {
    const Aktion& aktion = it->second;
    if (aktion.art == "answer") {
      copyDataSenden(navigator, aktion.modus, aktion.daten);
    } else if (aktion.art == "client") {
      const unsigned wert = aktion.wert == "self"
                                ? static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(client))
                                : static_cast<unsigned>(std::strtoul(aktion.wert.c_str(), nullptr, 10));
      copyDataSenden(client, wert, aktion.text + std::string(1, '\0'));
    } else {
      PostQuitMessage(0);
    }
  }
}

void ankuendigen() {
  PostMessageA(relayFenster, announceServer, 0, reinterpret_cast<LPARAM>(navigator));
  zeile("announced");
}

LRESULT CALLBACK navigatorProzedur(HWND fenster, UINT nachricht, WPARAM wParam, LPARAM lParam) {
  if (announceServer != 0 && (nachricht == announceServer || nachricht == announceClient)) {
    if (reinterpret_cast<HWND>(lParam) == fenster) return 0;
    const bool vomRelay = reinterpret_cast<HWND>(lParam) == relayFenster;
    zeile("message %s from %s", nachricht == announceServer ? "AnnounceServerToClient" : "AnnounceClientToServer",
          vomRelay ? "relay" : "other");
    // The program announced itself: the navigation program answers with its own window.
    if (nachricht == announceClient && vomRelay) ankuendigen();
    return 0;
  }
  switch (nachricht) {
    case WM_COPYDATA: {
      const auto* satz = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      const unsigned befehl = static_cast<unsigned>(satz->dwData);
      zeile("command %u from %s length %lu data %s", befehl,
            reinterpret_cast<HWND>(wParam) == relayFenster ? "relay" : "other", satz->cbData,
            hexText(satz->lpData, satz->lpData != nullptr ? satz->cbData : 0).c_str());
      aktionenAusfuehren(befehl);
      return TRUE;
    }
    case WM_COMMAND:
      zeile("window command %u", static_cast<unsigned>(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      if (wParam == kEndeTimer) {
        zeile("timeout");
        PostQuitMessage(1);
      } else if (wParam == kSucheTimer && relayFenster == nullptr) {
        relayFenster = FindWindowA(korvian::relay::kFensterKlasse, korvian::relay::kFensterName);
        if (relayFenster != nullptr) {
          KillTimer(fenster, kSucheTimer);
          zeile("found relay");
          ankuendigen();
        }
      }
      return 0;
    default:
      return DefWindowProcA(fenster, nachricht, wParam, lParam);
  }
}

LRESULT CALLBACK clientProzedur(HWND fenster, UINT nachricht, WPARAM wParam, LPARAM lParam) {
  if (nachricht != WM_COPYDATA) return DefWindowProcA(fenster, nachricht, wParam, lParam);
  const auto* satz = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  const std::string text = satz->lpData != nullptr ? std::string(static_cast<const char*>(satz->lpData), strnlen(static_cast<const char*>(satz->lpData), satz->cbData)) : std::string();
  zeile("client answer %u length %lu text %s", static_cast<unsigned>(satz->dwData), satz->cbData, text.c_str());
  return TRUE;
}

HWND fensterMachen(const char* klassenName, WNDPROC prozedur, const char* titel) {
  WNDCLASSA klasse{};
  klasse.lpfnWndProc = prozedur;
  klasse.hInstance = GetModuleHandleA(nullptr);
  klasse.lpszClassName = klassenName;
  RegisterClassA(&klasse);
  return CreateWindowExA(0, klassenName, titel, WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                         klasse.hInstance, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "/hosted") == 0) {
      gehostet = true;
    } else if (std::strcmp(argv[i], "/shown") == 0) {
      gezeigt = true;
    } else if (!aktionLesen(argv[i])) {
      std::fprintf(stderr, "test_navigator: cannot read %s\n", argv[i]);
      return 2;
    }
  }
  announceServer = RegisterWindowMessageA(korvian::relay::kAnnounceServerToClient);
  announceClient = RegisterWindowMessageA(korvian::relay::kAnnounceClientToServer);
  navigator = fensterMachen(kNaviKlasse, navigatorProzedur, gehostet ? "Garmin Mobile PC test" : "NCK Test Navigator");
  client = fensterMachen(kClientKlasse, clientProzedur, "Test Client");
  if (navigator == nullptr || client == nullptr) {
    std::fprintf(stderr, "test_navigator: cannot make its windows\n");
    return 3;
  }
  if (gehostet || gezeigt) ShowWindow(navigator, SW_SHOWNORMAL);
  SetTimer(navigator, kSucheTimer, kSucheMs, nullptr);
  SetTimer(navigator, kEndeTimer, kEndeMs, nullptr);
  MSG nachricht;
  while (GetMessageA(&nachricht, nullptr, 0, 0) > 0) {
    TranslateMessage(&nachricht);
    DispatchMessageA(&nachricht);
  }
  return static_cast<int>(nachricht.wParam);
}
