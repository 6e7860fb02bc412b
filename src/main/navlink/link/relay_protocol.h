#pragma once

#include <cstdint>

// The frames between the message relay, a Windows program in the Wine prefix, and the program,
// over a loopback TCP connection. Both sides compile this header.
//
// A frame: the length of kind and body (4 bytes, little-endian), the kind (1 byte), the body.
// Window handles and numbers in a body are 4 bytes, little-endian. The relay's first frame is
// the token of the relay file; the program answers nothing before it has seen the right one, and
// then Angenommen first: only a relay that got it is linked.
namespace korvian::relay {

inline constexpr int kLaengenBytes = 4;
// No record of the link is near this size; a longer frame ends the connection.
inline constexpr std::uint32_t kHoechsteLaenge = 64 * 1024;
inline constexpr int kTokenBytes = 32;

enum class Art : std::uint8_t {
  // relay -> program
  Token = 1,        // the token text of the relay file
  Ankuendigung = 2,  // u32 window: a program announced this window ("NCK_AnnounceServerToClient")
  CopyData = 3,     // u32 sender window, u32 dwData, the payload (a WM_COPYDATA to the relay)
  Gegangen = 4,     // u32 window: a window that sent before is gone
  // program -> relay
  AnkuendigenAlle = 16,  // post both registered messages to every top-level window
  CopyDataAn = 17,       // u32 target window, u32 dwData, the payload: a WM_COPYDATA to it
  FensterBefehl = 18,    // u32 wParam, a title (UTF-8): a WM_COMMAND to the top-level window of that title
  Angenommen = 19,       // empty: the token was right, the relay is linked
};

inline constexpr char kAnnounceServerToClient[] = "NCK_AnnounceServerToClient";
inline constexpr char kAnnounceClientToServer[] = "NCK_AnnounceClientToServer";
// The relay's window, which stands for the program's main window in the prefix.
inline constexpr char kFensterKlasse[] = "KorvianMessageRelay";
inline constexpr char kFensterName[] = "Korvian";

}  // namespace korvian::relay
