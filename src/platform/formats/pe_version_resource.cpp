/*
 * Finds the version resource in the bytes of a PE image and turns it into plain values. The path
 * runs from the headers to the section table, down three levels of the resource directory to the
 * data entry, and from there into a tree of version blocks that is then read out into the result.
 * Addresses inside the image are relative to its loaded form, so each one goes through the section
 * table before it serves as a file offset. Reads go through a bounds-checked reader, and a missing
 * value ends the search with an empty result. The tree only views the image bytes, while the
 * result holds its own copies.
 */
#include "platform/formats/pe_version_resource.h"

#include <QFile>

namespace korvian {
namespace {

constexpr quint32 kRtVersion = 16;
constexpr quint32 kUnterverzeichnis = 0x80000000u;
constexpr quint32 kFesteInfoSignatur = 0xFEEF04BDu;
// The root is depth 0, StringFileInfo 1, a string table 2 and a single string 3, so real content
// fits. The limit bounds the recursion on files that nest blocks further.
constexpr int kMaxBlockTiefe = 4;

// Little-endian reads that answer nothing outside the buffer.
class Leser {
 public:
  explicit Leser(QByteArrayView daten) : daten_(daten) {}

  bool enthaelt(qint64 offset, qint64 laenge) const {
    // The length is compared with what is left after offset instead of adding the two, so large
    // values cannot overflow. With 16 bytes, offset 14 and length 2 pass, offset 15 and length 2
    // do not.
    return offset >= 0 && laenge >= 0 && offset <= daten_.size() && laenge <= daten_.size() - offset;
  }
  std::optional<quint16> u16(qint64 offset) const {
    if (!enthaelt(offset, 2)) return std::nullopt;
    return static_cast<quint16>(byte(offset) | byte(offset + 1) << 8);
  }
  std::optional<quint32> u32(qint64 offset) const {
    if (!enthaelt(offset, 4)) return std::nullopt;
    return static_cast<quint32>(byte(offset)) | static_cast<quint32>(byte(offset + 1)) << 8 |
           static_cast<quint32>(byte(offset + 2)) << 16 | static_cast<quint32>(byte(offset + 3)) << 24;
  }
  QByteArrayView teil(qint64 offset, qint64 laenge) const {
    return enthaelt(offset, laenge) ? daten_.sliced(offset, laenge) : QByteArrayView();
  }

 private:
  // Callers check the range first. The cast to unsigned char keeps a byte such as 0xF0 from being
  // sign-extended to 0xFFFFFFF0, which would spoil the bits combined with it.
  quint32 byte(qint64 offset) const { return static_cast<unsigned char>(daten_[offset]); }
  QByteArrayView daten_;
};

// Rounds up to the next multiple of 4: 38 becomes 40, and 40 stays 40.
qint64 ausrichten4(qint64 offset) { return (offset + 3) & ~qint64(3); }

// Zero-terminated UTF-16 text from offset, at most up to ende; returns its end (after the NUL).
qint64 utf16Lesen(const Leser& leser, qint64 offset, qint64 ende, QString& text) {
  // Only whole 16-bit units before ende are read, so text without a NUL stops at the limit.
  while (offset + 2 <= ende) {
    const std::optional<quint16> zeichen = leser.u16(offset);
    offset += 2;
    if (!zeichen || *zeichen == 0) break;
    text += QChar(*zeichen);
  }
  return offset;
}

// The file offset of a relative virtual address, through the section table.
struct Abschnitt {
  quint32 virtuelleAdresse;
  quint32 groesse;
  quint32 dateiOffset;
};

std::optional<qint64> dateiOffset(const QList<Abschnitt>& abschnitte, quint32 rva) {
  for (const Abschnitt& a : abschnitte) {
    // The first comparison keeps the unsigned subtraction from wrapping. A section at 0x3000 with
    // file offset 0x1400 maps the address 0x3010 to 0x1410.
    if (rva >= a.virtuelleAdresse && rva - a.virtuelleAdresse < a.groesse) {
      return qint64(a.dateiOffset) + (rva - a.virtuelleAdresse);
    }
  }
  return std::nullopt;
}

// One node of the version block tree.
struct Block {
  QString schluessel;
  quint16 typ = 0;
  // A view into the image, not a copy: the tree must not outlive the buffer it was read from.
  QByteArrayView wert;
  QList<Block> kinder;
};

// Reads the block at offset and, through recursion, its children. A block is three 16-bit fields
// (length, value length, type), a key, the value and the children, with value and children aligned
// to 4 bytes. ende receives the unaligned end of the block, from which the caller finds the next
// sibling.
std::optional<Block> blockLesen(const Leser& leser, qint64 offset, qint64& ende, int tiefe) {
  const std::optional<quint16> laenge = leser.u16(offset);
  const std::optional<quint16> wertLaenge = leser.u16(offset + 2);
  const std::optional<quint16> typ = leser.u16(offset + 4);
  // The minimum of 6 is the size of the three fields. It also makes every accepted child move the
  // loop below forward, so a length of 0 cannot hold it in place.
  if (!laenge || !wertLaenge || !typ || *laenge < 6 || !leser.enthaelt(offset, *laenge)) {
    return std::nullopt;
  }
  ende = offset + *laenge;
  Block block;
  block.typ = *typ;
  // Offsets count from the start of the version data. For the root the key's 15 characters and NUL
  // take 32 bytes, so the text ends at 6 + 32 = 38 and the value starts at 40.
  const qint64 wertStart = ausrichten4(utf16Lesen(leser, offset + 6, ende, block.schluessel));
  // Type 1 marks text, whose length counts UTF-16 units: 6 units are 12 bytes. The result is cut
  // at the block's end, and to 0 when alignment has already moved wertStart past it.
  const qint64 wertBytes = std::min<qint64>(*typ == 1 ? qint64(*wertLaenge) * 2 : *wertLaenge,
                                            std::max<qint64>(0, ende - wertStart));
  block.wert = leser.teil(wertStart, wertBytes);
  if (tiefe >= kMaxBlockTiefe) {
    return block;
  }
  qint64 kind = ausrichten4(wertStart + wertBytes);
  while (kind + 6 <= ende) {
    qint64 kindEnde = 0;
    std::optional<Block> gelesen = blockLesen(leser, kind, kindEnde, tiefe + 1);
    // A damaged child, or one reaching beyond its parent, ends the list; the children read before
    // it are kept.
    if (!gelesen || kindEnde > ende) break;
    block.kinder.push_back(std::move(*gelesen));
    kind = ausrichten4(kindEnde);
  }
  return block;
}

QString textWert(const Block& block) {
  const Leser leser(block.wert);
  QString text;
  utf16Lesen(leser, 0, block.wert.size(), text);
  return text;
}

void versionsBlockAuswerten(const Block& wurzel, VersionsRessource& ressource) {
  const Leser fest(wurzel.wert);
  // An absent value never equals the signature, so a short block fails here. The check for 16
  // bytes is what allows the two reads below to be dereferenced.
  if (fest.u32(0) == kFesteInfoSignatur && fest.enthaelt(0, 16)) {
    ressource.hatFestenBlock = true;
    ressource.dateiVersionMS = *fest.u32(8);
    ressource.dateiVersionLS = *fest.u32(12);
  }
  for (const Block& kind : wurzel.kinder) {
    if (kind.schluessel == QLatin1String("StringFileInfo")) {
      for (const Block& tabelle : kind.kinder) {
        VersionsTexte texte{tabelle.schluessel, {}};
        for (const Block& eintrag : tabelle.kinder) {
          texte.werte.push_back({eintrag.schluessel, textWert(eintrag)});
        }
        ressource.texte.push_back(std::move(texte));
      }
    } else if (kind.schluessel == QLatin1String("VarFileInfo")) {
      for (const Block& var : kind.kinder) {
        if (var.schluessel != QLatin1String("Translation")) continue;
        const Leser paare(var.wert);
        // Each translation takes 4 bytes, language first: 07 04 B0 04 gives (0x0407, 0x04B0). A
        // remainder shorter than 4 bytes is ignored.
        for (qint64 o = 0; paare.enthaelt(o, 4); o += 4) {
          ressource.uebersetzungen.push_back({*paare.u16(o), *paare.u16(o + 2)});
        }
      }
    }
  }
}

// The directory entry with the given id, or the first one when id is empty; its offset field.
std::optional<quint32> verzeichnisEintrag(const Leser& leser, qint64 verzeichnis,
                                          std::optional<quint32> id) {
  const std::optional<quint16> benannte = leser.u16(verzeichnis + 12);
  const std::optional<quint16> nummerierte = leser.u16(verzeichnis + 14);
  if (!benannte || !nummerierte) return std::nullopt;
  const int anzahl = *benannte + *nummerierte;
  for (int i = 0; i < anzahl; ++i) {
    // Entries of 8 bytes follow the 16-byte directory header, the named ones before the numbered
    // ones.
    const qint64 eintrag = verzeichnis + 16 + qint64(i) * 8;
    const std::optional<quint32> name = leser.u32(eintrag);
    const std::optional<quint32> ziel = leser.u32(eintrag + 4);
    if (!name || !ziel) return std::nullopt;
    if (!id || *name == *id) return ziel;
  }
  return std::nullopt;
}

}  // namespace

std::optional<VersionsRessource> versionsRessourceAusPE(QByteArrayView bild) {
  const Leser leser(bild);
  // Comparing an empty optional with a value counts as unequal, so a buffer too short for the mark
  // is refused here as well.
  if (leser.u16(0) != quint16(0x5A4D)) return std::nullopt;  // "MZ"
  const std::optional<quint32> pe = leser.u32(0x3C);
  if (!pe || leser.u32(*pe) != quint32(0x00004550)) return std::nullopt;  // "PE\0\0"
  const qint64 coff = qint64(*pe) + 4;
  const std::optional<quint16> abschnittZahl = leser.u16(coff + 2);
  const std::optional<quint16> optionalGroesse = leser.u16(coff + 16);
  const qint64 optional = coff + 20;
  const std::optional<quint16> magic = leser.u16(optional);
  if (!abschnittZahl || !optionalGroesse || !magic) return std::nullopt;
  // The 64-bit optional header (magic 0x20b) has wider fields, which puts its data directories 16
  // bytes later. Their count sits in the 4 bytes just before them.
  const qint64 verzeichnisse = optional + (*magic == 0x20b ? 112 : 96);
  const qint64 anzahlFeld = optional + (*magic == 0x20b ? 108 : 92);
  const std::optional<quint32> anzahl = leser.u32(anzahlFeld);
  // The resource directory has index 2, so at least three entries must exist.
  if (!anzahl || *anzahl < 3) return std::nullopt;
  const std::optional<quint32> ressourcenRva = leser.u32(verzeichnisse + 2 * 8);
  if (!ressourcenRva || *ressourcenRva == 0) return std::nullopt;

  QList<Abschnitt> abschnitte;
  // The section table starts after the optional header's stated size, not after a fixed one.
  const qint64 tabelle = optional + *optionalGroesse;
  for (int i = 0; i < *abschnittZahl; ++i) {
    const qint64 a = tabelle + qint64(i) * 40;
    const auto virtuell = leser.u32(a + 8), adresse = leser.u32(a + 12), roh = leser.u32(a + 16),
               offset = leser.u32(a + 20);
    if (!virtuell || !adresse || !roh || !offset) return std::nullopt;
    abschnitte.push_back({*adresse, std::max(*virtuell, *roh), *offset});
  }
  const std::optional<qint64> wurzel = dateiOffset(abschnitte, *ressourcenRva);
  if (!wurzel) return std::nullopt;

  // Type RT_VERSION, then the first name, then the first language.
  std::optional<quint32> ziel = verzeichnisEintrag(leser, *wurzel, kRtVersion);
  for (int ebene = 0; ebene < 2 && ziel && (*ziel & kUnterverzeichnis); ++ebene) {
    // Directory offsets count from the root of the resource section, and the high bit only tells a
    // subdirectory from a data entry, so it is masked out.
    ziel = verzeichnisEintrag(leser, *wurzel + (*ziel & ~kUnterverzeichnis), std::nullopt);
  }
  if (!ziel || (*ziel & kUnterverzeichnis)) return std::nullopt;
  const std::optional<quint32> datenRva = leser.u32(*wurzel + *ziel);
  const std::optional<quint32> datenGroesse = leser.u32(*wurzel + *ziel + 4);
  if (!datenRva || !datenGroesse) return std::nullopt;
  const std::optional<qint64> daten = dateiOffset(abschnitte, *datenRva);
  if (!daten || !leser.enthaelt(*daten, *datenGroesse)) return std::nullopt;

  // A reader over the version data alone makes offsets start at 0, which the 4-byte alignment in
  // blockLesen relies on, and keeps blocks from reaching into the rest of the image.
  const Leser versionsLeser(leser.teil(*daten, *datenGroesse));
  qint64 ende = 0;
  const std::optional<Block> block = blockLesen(versionsLeser, 0, ende, 0);
  if (!block || block->schluessel != QLatin1String("VS_VERSION_INFO")) return std::nullopt;
  VersionsRessource ressource;
  versionsBlockAuswerten(*block, ressource);
  return ressource;
}

std::optional<VersionsRessource> versionsRessourceLesen(const QString& pfad) {
  QFile file(pfad);
  // An empty file has nothing to map, so it is refused before the mapping.
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
    return std::nullopt;
  }
  uchar* abbild = file.map(0, file.size());
  if (abbild == nullptr) {
    return std::nullopt;
  }
  const auto ergebnis = versionsRessourceAusPE(
      QByteArrayView(reinterpret_cast<const char*>(abbild), file.size()));
  // Unmapping is possible here because the result holds copied strings and numbers and no view
  // into the mapping.
  file.unmap(abbild);
  return ergebnis;
}

}  // namespace korvian
