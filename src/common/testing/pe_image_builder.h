/*
 * Builds a small PE32 file in memory whose only section carries a version resource. versionsBlock
 * makes one node from finished children, so versionsDaten assembles the tree from the inside out.
 * peBild then wraps those bytes in headers and a resource directory at fixed offsets.
 */
#pragma once

// Windows program files with a version resource, built by tests of the readers of file
// versions.

#include "common/testing/little_endian_bytes.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvian::testing {

// A node of a version block: length, value length, type, key, value, children.
inline QByteArray versionsBlock(const QString& schluessel, quint16 typ, const QByteArray& wert, quint16 wertLaenge,
                                const QList<QByteArray>& kinder = {}) {
  Bytes b;
  b.u16(0).u16(wertLaenge).u16(typ).utf16z(schluessel).align(4).raw(wert);
  for (const QByteArray& kind : kinder) {
    // The padding precedes the child, so no block's length counts the padding after it.
    b.align(4).raw(kind);
  }
  // Replaces the 0 written first, now that the size with all children is known; it must fit 16
  // bits.
  b.put(0, b.data.size(), 2);
  return b.data;
}

inline QByteArray versionsTextBlock(const QString& name, const QString& wert) {
  Bytes w;
  w.utf16z(wert);
  // Counts UTF-16 units with the closing 0, not bytes: "Maker" gives 6 for 12 bytes.
  return versionsBlock(name, 1, w.data, static_cast<quint16>(wert.size() + 1));
}

inline QByteArray versionsDaten(quint32 ms, quint32 ls, const QString& tabelle, quint16 sprache,
                         quint16 codeseite) {
  Bytes fest;
  // ms and ls go in twice, as file version and as product version.
  fest.u32(0xFEEF04BD).u32(0x00010000).u32(ms).u32(ls).u32(ms).u32(ls);
  fest.padTo(52);
  Bytes uebersetzung;
  uebersetzung.u16(sprache).u16(codeseite);
  return versionsBlock(QStringLiteral("VS_VERSION_INFO"), 0, fest.data, 52,
               {versionsBlock(QStringLiteral("StringFileInfo"), 1, {}, 0,
                      {versionsBlock(tabelle, 1, {}, 0,
                             {versionsTextBlock(QStringLiteral("CompanyName"), QStringLiteral("Maker")),
                              versionsTextBlock(QStringLiteral("FileDescription"),
                                        QStringLiteral(u"Navigator Straße"))})}),
                versionsBlock(QStringLiteral("VarFileInfo"), 1, {}, 0,
                      {versionsBlock(QStringLiteral("Translation"), 0, uebersetzung.data, 4)})});
}

// A PE32 image with one resource section at RVA 0x1000 holding the version data.
inline QByteArray peBild(const QByteArray& version) {
  Bytes pe;
  pe.raw("MZ").padTo(0x3C).u32(0x40).padTo(0x40).raw(QByteArray("PE\0\0", 4));
  pe.u16(0x14C).u16(1).u32(0).u32(0).u32(0).u16(0xE0).u16(0x102);
  const qsizetype optional = pe.data.size();
  pe.u16(0x10B).padTo(optional + 92).u32(16);
  const qsizetype verzeichnisse = pe.data.size();
  // Directory entries take 8 bytes, so 16 skips two and reaches the resource entry.
  pe.padTo(verzeichnisse + 16).u32(0x1000).u32(0x58 + static_cast<quint32>(version.size()));
  pe.padTo(optional + 0xE0);
  const quint32 groesse = 0x58 + static_cast<quint32>(version.size());
  pe.raw(QByteArray(".rsrc\0\0\0", 8)).u32(groesse).u32(0x1000).u32(groesse).u32(0x200);
  pe.padTo(0x200);
  // type directory -> RT_VERSION -> name 1 -> language 0x409 -> data entry
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(16).u32(0x80000018);
  // The high bit marks an offset to a further directory. Each directory takes 16 + 8 = 0x18 bytes,
  // hence 0x18, 0x30 and the data entry at 0x48.
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(1).u32(0x80000030);
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(0x409).u32(0x48);
  // An RVA, not an offset within the section like those above: 0x1000 + 0x58, just past this
  // 16-byte entry.
  pe.u32(0x1058).u32(static_cast<quint32>(version.size())).u32(0).u32(0);
  pe.raw(version);
  return pe.data;
}

}  // namespace korvian::testing
