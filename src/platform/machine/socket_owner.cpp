#include "platform/machine/socket_owner.h"

#include <QFile>
#include <QList>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace korvian {
namespace {

// Columns of a socket table row: "sl local_address rem_address st … uid …".
constexpr qsizetype kSpalteLokal = 1;
constexpr qsizetype kSpalteZustand = 3;
// The header names more columns than a row has: the queue pair and the timer pair are each joined
// by a colon, which puts the uid at index 7.
constexpr qsizetype kSpalteUid = 7;
constexpr QByteArrayView kZustandLauschen = "0A";

// The kernel prints each 32-bit word of the address in the machine's byte order.
std::optional<std::array<quint8, 4>> wort(QByteArrayView hex) {
  bool ok = false;
  const quint32 wert = hex.toByteArray().toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  std::array<quint8, 4> bytes{};
  // Copying the number's memory undoes the kernel's printing on either byte order: on a
  // little-endian machine "0100007F" becomes the bytes 127, 0, 0, 1.
  std::memcpy(bytes.data(), &wert, bytes.size());
  return bytes;
}

bool ipv4NimmtLoopback(const std::array<quint8, 4>& a) {
  return a[0] == 127 || (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0);
}

// An address of either table that takes connections to 127.0.0.1.
bool nimmtLoopback(QByteArrayView hex) {
  if (hex.size() == 8) {
    const auto a = wort(hex);
    return a && ipv4NimmtLoopback(*a);
  }
  if (hex.size() != 32) return false;
  std::array<quint8, 16> b{};
  for (int i = 0; i < 4; ++i) {
    const auto w = wort(hex.sliced(i * 8, 8));
    if (!w) return false;
    std::memcpy(b.data() + i * 4, w->data(), 4);
  }
  const bool nullen10 = std::all_of(b.begin(), b.begin() + 10, [](quint8 x) { return x == 0; });
  const bool alleNull = nullen10 && std::all_of(b.begin() + 10, b.end(), [](quint8 x) { return x == 0; });
  const bool abgebildet = nullen10 && b[10] == 0xff && b[11] == 0xff;  // ::ffff:a.b.c.d
  // The IPv6 loopback ::1 is left out, since a socket bound to it gets no IPv4 connections; the
  // wildcard :: and mapped addresses can.
  return alleNull || (abgebildet && ipv4NimmtLoopback({b[12], b[13], b[14], b[15]}));
}

void tabelleLesen(QByteArrayView tabelle, quint16 port, std::vector<uint>& besitzer) {
  const QList<QByteArray> zeilen = tabelle.toByteArray().split('\n');
  for (const QByteArray& zeile : zeilen) {
    const QList<QByteArray> spalten = zeile.simplified().split(' ');
    // This also drops the header, whose fourth word is "st", and blank or cut-off rows. The size
    // test must come first, as it guards the indexing.
    if (spalten.size() <= kSpalteUid || spalten[kSpalteZustand] != kZustandLauschen) continue;
    const QList<QByteArray> lokal = spalten[kSpalteLokal].split(':');
    if (lokal.size() != 2) continue;
    bool ok = false;
    // The port is hexadecimal, unlike the decimal uid: "1092" is 4242.
    const uint lokalerPort = lokal[1].toUInt(&ok, 16);
    if (!ok || lokalerPort != port || !nimmtLoopback(lokal[0])) continue;
    const uint uid = spalten[kSpalteUid].toUInt(&ok);
    if (ok) besitzer.push_back(uid);
  }
}

QByteArray dateiInhalt(const char* pfad) {
  QFile datei(QString::fromLatin1(pfad));
  // A table that cannot be opened counts as empty and so adds no owners.
  return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

}  // namespace

std::vector<uint> lauscherBesitzer(QByteArrayView tcp, QByteArrayView tcp6, quint16 port) {
  std::vector<uint> besitzer;
  tabelleLesen(tcp, port, besitzer);
  tabelleLesen(tcp6, port, besitzer);
  return besitzer;
}

bool eigenerLauscher(quint16 port) {
  const std::vector<uint> besitzer =
      lauscherBesitzer(dateiInhalt("/proc/net/tcp"), dateiInhalt("/proc/net/tcp6"), port);
  const uint ich = ::getuid();
  // all_of is true for an empty list, so without the first test a port with no listener would
  // count as ours.
  return !besitzer.empty() && std::all_of(besitzer.begin(), besitzer.end(), [ich](uint u) { return u == ich; });
}

}  // namespace korvian
