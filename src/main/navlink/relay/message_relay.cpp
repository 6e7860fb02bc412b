// The message relay: a Windows program in the Wine prefix that stands for the program's main
// window there. It registers the link's messages, hands what the navigation and client
// programs send to its window to the program over a loopback connection, and sends the
// program's records to their windows. Argument: the relay file (Windows path), holding the
// program's port on its first line and the token on its second.
#include "main/navlink/link/relay_protocol.h"

#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using korvian::relay::Art;

constexpr UINT kSocketNachricht = WM_APP + 1;
constexpr UINT_PTR kFensterPruefung = 1;
constexpr UINT kPruefungMs = 1000;
constexpr UINT kSendeZeitMs = 2000;
// How often the relay connects and shows its token before it gives up, the pause between two
// tries, and how long it waits for the program's answer to the token.
constexpr int kAnmeldeVersuche = 10;
constexpr DWORD kVersuchPauseMs = 200;
constexpr long kAntwortWarteS = 10;
// Wine makes the prefix's desktop with the first window a process asks for and waits for it only
// so long; on a busy car PC it comes later. The window is asked for again until it comes.
constexpr int kFensterVersuche = 30;
constexpr DWORD kFensterPauseMs = 1000;

SOCKET verbindung = INVALID_SOCKET;
HWND eigenesFenster = nullptr;
UINT announceServer = 0;
UINT announceClient = 0;
std::vector<char> eingang;
// The windows that sent to the relay; their end is reported.
std::set<HWND> bekannteFenster;

void u32Anhaengen(std::string& ziel, std::uint32_t wert) {
  for (int i = 0; i < 4; ++i) ziel.push_back(static_cast<char>((wert >> (8 * i)) & 0xff));
}

std::uint32_t u32Lesen(const char* quelle) {
  std::uint32_t wert = 0;
  for (int i = 3; i >= 0; --i) wert = (wert << 8) | static_cast<unsigned char>(quelle[i]);
  return wert;
}

std::uint32_t fensterNummer(HWND fenster) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(fenster));
}

HWND fensterAusNummer(std::uint32_t nummer) {
  // Window handles are 32 bits wide; the upper half is the sign extension.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(nummer)));
}

bool allesSenden(const std::string& bytes) {
  std::size_t gesendet = 0;
  while (gesendet < bytes.size()) {
    const int n = send(verbindung, bytes.data() + gesendet, static_cast<int>(bytes.size() - gesendet), 0);
    if (n > 0) {
      gesendet += static_cast<std::size_t>(n);
      continue;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    fd_set schreibbar;
    FD_ZERO(&schreibbar);
    FD_SET(verbindung, &schreibbar);
    timeval warte{1, 0};
    if (select(0, nullptr, &schreibbar, nullptr, &warte) <= 0) return false;
  }
  return true;
}

std::string rahmenBytes(Art art, const std::string& koerper) {
  std::string bytes;
  u32Anhaengen(bytes, static_cast<std::uint32_t>(koerper.size() + 1));
  bytes.push_back(static_cast<char>(art));
  return bytes + koerper;
}

void rahmenSenden(Art art, const std::string& koerper) {
  if (!allesSenden(rahmenBytes(art, koerper))) PostQuitMessage(1);
}

void fensterMerken(HWND fenster) { bekannteFenster.insert(fenster); }

void copyDataAn(const char* koerper, std::size_t laenge) {
  if (laenge < 8) return;
  HWND ziel = fensterAusNummer(u32Lesen(koerper));
  COPYDATASTRUCT satz{};
  satz.dwData = u32Lesen(koerper + 4);
  satz.cbData = static_cast<DWORD>(laenge - 8);
  satz.lpData = satz.cbData > 0 ? const_cast<char*>(koerper + 8) : nullptr;
  DWORD_PTR ergebnis = 0;
  SendMessageTimeoutA(ziel, WM_COPYDATA, reinterpret_cast<WPARAM>(eigenesFenster), reinterpret_cast<LPARAM>(&satz),
                      SMTO_ABORTIFHUNG, kSendeZeitMs, &ergebnis);
}

// A WM_COMMAND to the top-level window whose title is the rest of the body.
void fensterBefehl(const char* koerper, std::size_t laenge) {
  if (laenge < 4) return;
  const int zeichen = MultiByteToWideChar(CP_UTF8, 0, koerper + 4, static_cast<int>(laenge - 4), nullptr, 0);
  std::wstring titel(static_cast<std::size_t>(zeichen), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, koerper + 4, static_cast<int>(laenge - 4), titel.data(), zeichen);
  HWND ziel = FindWindowW(nullptr, titel.c_str());
  if (ziel == nullptr) return;
  DWORD_PTR ergebnis = 0;
  SendMessageTimeoutW(ziel, WM_COMMAND, u32Lesen(koerper), 0, SMTO_ABORTIFHUNG, kSendeZeitMs, &ergebnis);
}

void rahmenAusfuehren(Art art, const char* koerper, std::size_t laenge) {
  switch (art) {
    case Art::AnkuendigenAlle:
      PostMessageA(HWND_BROADCAST, announceServer, 0, reinterpret_cast<LPARAM>(eigenesFenster));
      PostMessageA(HWND_BROADCAST, announceClient, 0, reinterpret_cast<LPARAM>(eigenesFenster));
      break;
    case Art::CopyDataAn:
      copyDataAn(koerper, laenge);
      break;
    case Art::FensterBefehl:
      fensterBefehl(koerper, laenge);
      break;
    default:
      break;
  }
}

void eingangLesen() {
  char puffer[4096];
  for (;;) {
    const int n = recv(verbindung, puffer, sizeof puffer, 0);
    if (n <= 0) break;
    eingang.insert(eingang.end(), puffer, puffer + n);
  }
  std::size_t pos = 0;
  while (eingang.size() - pos >= korvian::relay::kLaengenBytes) {
    const std::uint32_t laenge = u32Lesen(eingang.data() + pos);
    if (laenge == 0 || laenge > korvian::relay::kHoechsteLaenge) {
      PostQuitMessage(1);
      return;
    }
    if (eingang.size() - pos - korvian::relay::kLaengenBytes < laenge) break;
    const char* rahmen = eingang.data() + pos + korvian::relay::kLaengenBytes;
    rahmenAusfuehren(static_cast<Art>(static_cast<unsigned char>(rahmen[0])), rahmen + 1, laenge - 1);
    pos += korvian::relay::kLaengenBytes + laenge;
  }
  eingang.erase(eingang.begin(), eingang.begin() + static_cast<std::ptrdiff_t>(pos));
}

void vergangeneFensterMelden() {
  for (auto it = bekannteFenster.begin(); it != bekannteFenster.end();) {
    if (IsWindow(*it)) {
      ++it;
      continue;
    }
    std::string koerper;
    u32Anhaengen(koerper, fensterNummer(*it));
    rahmenSenden(Art::Gegangen, koerper);
    it = bekannteFenster.erase(it);
  }
}

LRESULT CALLBACK fensterProzedur(HWND fenster, UINT nachricht, WPARAM wParam, LPARAM lParam) {
  if (nachricht == announceServer && announceServer != 0) {
    HWND absender = reinterpret_cast<HWND>(lParam);
    // The relay's own broadcast comes back to it; only another window is an announcement.
    if (lParam > 0 && absender != fenster) {
      std::string koerper;
      u32Anhaengen(koerper, fensterNummer(absender));
      rahmenSenden(Art::Ankuendigung, koerper);
      fensterMerken(absender);
    }
    return 0;
  }
  switch (nachricht) {
    case WM_COPYDATA: {
      const auto* satz = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (satz == nullptr) return FALSE;
      HWND absender = reinterpret_cast<HWND>(wParam);
      std::string koerper;
      u32Anhaengen(koerper, fensterNummer(absender));
      u32Anhaengen(koerper, static_cast<std::uint32_t>(satz->dwData));
      if (satz->lpData != nullptr && satz->cbData > 0) {
        const std::size_t laenge = std::min<std::size_t>(satz->cbData, korvian::relay::kHoechsteLaenge - 16);
        koerper.append(static_cast<const char*>(satz->lpData), laenge);
      }
      rahmenSenden(Art::CopyData, koerper);
      if (absender != nullptr) fensterMerken(absender);
      return TRUE;
    }
    case kSocketNachricht:
      if (WSAGETSELECTEVENT(lParam) == FD_CLOSE) {
        eingangLesen();
        PostQuitMessage(0);
      } else {
        eingangLesen();
      }
      return 0;
    case WM_TIMER:
      if (wParam == kFensterPruefung) vergangeneFensterMelden();
      return 0;
    default:
      return DefWindowProcA(fenster, nachricht, wParam, lParam);
  }
}

bool relayDateiLesen(const char* pfad, unsigned short& port, std::string& token) {
  FILE* datei = std::fopen(pfad, "rb");
  if (datei == nullptr) return false;
  char zeile[256];
  bool gut = std::fgets(zeile, sizeof zeile, datei) != nullptr;
  const long portZahl = gut ? std::strtol(zeile, nullptr, 10) : 0;
  gut = gut && portZahl > 0 && portZahl < 65536 && std::fgets(zeile, sizeof zeile, datei) != nullptr;
  std::fclose(datei);
  if (!gut) return false;
  token = zeile;
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  port = static_cast<unsigned short>(portZahl);
  return !token.empty();
}

bool verbinden(unsigned short port) {
  if (verbindung != INVALID_SOCKET) closesocket(verbindung);
  verbindung = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (verbindung == INVALID_SOCKET) return false;
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return connect(verbindung, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0;
}

// Waits for the program's answer to the token; what follows the answer stays in `eingang`.
bool angenommen() {
  for (;;) {
    fd_set lesbar;
    FD_ZERO(&lesbar);
    FD_SET(verbindung, &lesbar);
    timeval warte{kAntwortWarteS, 0};
    if (select(0, &lesbar, nullptr, nullptr, &warte) <= 0) return false;
    char puffer[4096];
    const int n = recv(verbindung, puffer, sizeof puffer, 0);
    if (n <= 0) return false;
    eingang.insert(eingang.end(), puffer, puffer + n);
    const std::size_t antwort = korvian::relay::kLaengenBytes + 1;
    if (eingang.size() < antwort) continue;
    const bool ja = u32Lesen(eingang.data()) == 1 && static_cast<Art>(eingang[antwort - 1]) == Art::Angenommen;
    eingang.erase(eingang.begin(), eingang.begin() + static_cast<std::ptrdiff_t>(antwort));
    return ja;
  }
}

// Connects and shows the token until the program takes the relay. The program may close a
// connection before it has read the token (when another local process floods its port, the
// oldest waiting connections make room), so a closed one is tried again.
bool anmelden(unsigned short port, const std::string& token) {
  for (int versuch = 0; versuch < kAnmeldeVersuche; ++versuch) {
    if (versuch > 0) Sleep(kVersuchPauseMs);
    eingang.clear();
    if (verbinden(port) && allesSenden(rahmenBytes(Art::Token, token)) && angenommen()) return true;
  }
  return false;
}

// A top-level window (not message-only): broadcasts reach only those. It is never shown.
HWND fensterMachen(HINSTANCE instanz) {
  for (int versuch = 0; versuch < kFensterVersuche; ++versuch) {
    if (versuch > 0) Sleep(kFensterPauseMs);
    HWND fenster = CreateWindowExA(0, korvian::relay::kFensterKlasse, korvian::relay::kFensterName, WS_OVERLAPPED, 0, 0,
                                   0, 0, nullptr, nullptr, instanz, nullptr);
    if (fenster != nullptr) return fenster;
    std::fprintf(stderr, "message_relay: no window yet (error %lu), asks again\n", GetLastError());
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: message_relay <relay file>\n");
    return 2;
  }
  unsigned short port = 0;
  std::string token;
  if (!relayDateiLesen(argv[1], port, token)) {
    std::fprintf(stderr, "message_relay: cannot read the relay file %s\n", argv[1]);
    return 2;
  }
  WSADATA wsa;
  // Its window comes only once the relay is linked: what the programs in the prefix send to it
  // goes nowhere else.
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0 || !anmelden(port, token)) {
    std::fprintf(stderr, "message_relay: not taken by the program on port %u\n", port);
    return 3;
  }

  announceServer = RegisterWindowMessageA(korvian::relay::kAnnounceServerToClient);
  announceClient = RegisterWindowMessageA(korvian::relay::kAnnounceClientToServer);
  WNDCLASSA klasse{};
  klasse.lpfnWndProc = fensterProzedur;
  klasse.hInstance = GetModuleHandleA(nullptr);
  klasse.lpszClassName = korvian::relay::kFensterKlasse;
  if (RegisterClassA(&klasse) == 0 || announceServer == 0 || announceClient == 0) {
    std::fprintf(stderr, "message_relay: cannot register its window class or messages (error %lu)\n", GetLastError());
    return 4;
  }
  eigenesFenster = fensterMachen(klasse.hInstance);
  if (eigenesFenster == nullptr) {
    std::fprintf(stderr, "message_relay: cannot make its window\n");
    return 4;
  }
  if (WSAAsyncSelect(verbindung, eigenesFenster, kSocketNachricht, FD_READ | FD_CLOSE) != 0) {
    std::fprintf(stderr, "message_relay: cannot watch its connection (error %d)\n", WSAGetLastError());
    return 4;
  }
  SetTimer(eigenesFenster, kFensterPruefung, kPruefungMs, nullptr);
  // What came with the program's answer.
  eingangLesen();

  MSG nachricht;
  int ergebnis = 0;
  for (;;) {
    const BOOL r = GetMessageA(&nachricht, nullptr, 0, 0);
    if (r == 0) {
      ergebnis = static_cast<int>(nachricht.wParam);
      break;
    }
    if (r < 0) {
      ergebnis = 5;
      break;
    }
    TranslateMessage(&nachricht);
    DispatchMessageA(&nachricht);
  }
  closesocket(verbindung);
  WSACleanup();
  return ergebnis;
}
