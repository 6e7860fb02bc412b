/*
 * Decodes receiver records one at a time and updates station data, the RDS clock and the message
 * list. TMC_Auswerten sorts out texts and frequency records first, then directs a group by its
 * type to the method for it. Traffic groups count only after other groups have prepared the
 * ground: a clock must have come and, unless the internet replay runs, the named station must use
 * table 1. The shared replay index links both sources, as a traffic group received from a German
 * TMC station ends the replay.
 */
#include "main/traffic/reception/tmc_auswertung.h"

#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/rds_zeichen.h"

namespace korvian {

namespace {

constexpr qint64 kTextSperreMs = 4000;
constexpr qint64 kPiSperreMs = 6000;
constexpr qint64 kHalteMs = 30000;
constexpr qint64 kTmcSperreMs = 40000;
constexpr qint64 kFolgeFensterSekunden = 10;
constexpr int kProgrammArtText = 169;
constexpr int kHinweisSekunden = 120;

const QString kAusHinweis = QStringLiteral("Internet TMC Weitergabe AUS");

bool istPseudoText(const QByteArray& satz) { return satz.isEmpty() || satz == "Search" || satz == "Warten"; }

}  // namespace

void TmcAuswertung::TMC_Auswerten(const QByteArray& TMCtxt, TmcQuelle quelle) {
  if (istPseudoText(TMCtxt)) {
    beschriften(TMCtxt);
    return;
  }
  const std::optional<RdsGruppe> gruppe = RdsGruppe::ausSatz(TMCtxt);
  if (!gruppe) return;
  const RdsGruppe& g = *gruppe;
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();

  // A frequency record carries spaces where the PI stands: it never counts as one.
  const char art = TMCtxt[3];
  if (art == 'F' || art == 'f' || art == 's') {
    frequenzSatz(TMCtxt);
    return;
  }
  if (TMCtxt[1] != 0 && TMCtxt[2] != 0) {
    if (s.tmc != 1) z.TMCSperreBis = tick() + kPiSperreMs;
    // A "-" blocks the PI text until frequenzSatz clears it.
    if (s.piText != QLatin1String("-")) s.piText = g.piText();
  }

  z.programmArt = g.programmArt();
  z.TMCGruppen[static_cast<std::size_t>(g.typ())] = TMCtxt.left(RdsGruppe::kSatzLaenge);
  if (g.typ() == 8 && g.version() == 0 && g.tFlag() == 0) {
    verkehrsGruppe(g, quelle);
    return;
  }
  if (g.typ() == 4 && g.version() == 0) uhrGruppe(g);
  if (g.typ() == 3) tmcKennung(g);
  if (g.typ() == 2) radiotext(g);
  // During log playback a new station empties row 1 before its name is collected.
  if ((g.typ() == 0 || g.typ() == 3) && u_.logWiedergabe()) wiedergabeRegeln(g);
  if (g.typ() == 0) sendername(g);
}

void TmcAuswertung::frequenzSatz(const QByteArray& satz) {
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();
  // The frequency is kept in tenths: byte 13 gives 888, which sendername divides to 88.8. A row at
  // 0 is left alone.
  if (s.frequenz > 0) s.frequenz = 875 + static_cast<unsigned char>(satz[4]);
  z.letzterFrequenzSatz = u_.pcZeit.ZeitJetzt();
  if (u_.logWiedergabe()) beschriften(satz);
  if (s.piText == QLatin1String("-") && u_.einstellungen.EinstCheck.value(218) && u_.portPaarInstalliert()) {
    s.piText.clear();
  }
}

void TmcAuswertung::verkehrsGruppe(const RdsGruppe& g, TmcQuelle quelle) {
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();
  int& replay = z.empfang.internetIndex;
  const int land = g.land();
  if (quelle == TmcQuelle::Empfaenger && s.tabellenNummer < SenderZeile::kKeinTmc && land == kDeutschland) {
    z.TMCEmpfaengerHalten = tick() + kHalteMs;
    z.TMCSperreBis = tick() + kTmcSperreMs;
    s.tmc = 1;
    z.TMCSuchStatus = 1;
    // The notice depends on the old index, so it comes before the reset; replay refers to the
    // shared index, where 0 means no replay.
    if (replay > 0) u_.hinweis(kAusHinweis, 2, false, kHinweisSekunden);
    replay = 0;
  } else if (quelle == TmcQuelle::Internet && replay > 0) {
    if (replay == 10) beschriften(g.satz());
    z.TMCSperreBis = tick() + kTmcSperreMs;
    z.TMCEmpfaengerHalten = tick() + kHalteMs;
  }

  // A running replay replaces the table check, but the clock is needed in either case, because
  // expiry is judged by RDS time.
  const bool genommen = land == kDeutschland && (replay > 0 || vertrauteTabelle(g) == 1) && z.empfang.uhr.empfangen();
  if (!genommen) {
    nichtGenommen(g, land);
    return;
  }
  statusZeileZuruecknehmen();
  // A single-group message has F set; the first of several has F 0 and bit 15 of C set. The rest
  // are following groups, and those with index 0 are dropped.
  if (g.fFlag() == 1 || g.ersteBit() == 1) {
    ersteGruppe(g, land);
  } else if (g.dauerOderIndex() != 0) {
    folgeGruppe(g, land);
  }
}

// The row's table number counts only if the group's programme reference matches piSender, which
// sendername sets once a name is whole. Until then a new station yields kKeinTmc.
int TmcAuswertung::vertrauteTabelle(const RdsGruppe& g) const {
  const SenderZeile& s = u_.zustand.sender();
  return g.piSender() == s.piSender && s.tabellenNummer < SenderZeile::kKeinTmc ? s.tabellenNummer
                                                                                   : SenderZeile::kKeinTmc;
}

void TmcAuswertung::ersteGruppe(const RdsGruppe& g, int land) {
  if (g.ereignis() <= 0 || g.ort() <= 0) return;
  const VerkehrsZustand& z = u_.zustand;
  const bool internetAbrufFrisch = u_.einstellungen.EinstWerte[1].value(255).toInt() > 5 &&
                                   z.empfang.internetIndex > 0 && z.TMCLetzterDownload.isValid() &&
                                   z.TMCLetzterDownload.addSecs(180) > u_.pcZeit.ZeitJetzt();
  if (!internetAbrufFrisch) ablaufPruefen();
  const QString hinweis =
      u_.tmcDaten(static_cast<quint8>(land), g.ort(), QString::number(g.ereignis()), g.ersteBit(),
                  static_cast<quint8>(g.richtung()), static_cast<quint8>(g.ausdehnung()),
                  static_cast<quint8>(g.dauerOderIndex()), static_cast<quint8>(g.fFlag()), g.piSender());
  // The first of several groups gives no notice yet; folgeGruppe gives it once the message is
  // complete.
  if (g.fFlag() == 1) meldungGeben(hinweis);
}

void TmcAuswertung::ablaufPruefen() {
  const QDateTime rdsLokal = u_.zustand.empfang.uhr.lokal();
  for (int i = 1; i <= u_.liste.MeldungsAnzahl(); ++i) {
    const Meldung& e = u_.liste[i];
    if (e.istVerkehrsmeldung() && e.EndTime < rdsLokal) {
      // Removal ends the search, so a call drops at most one expired message and the next first
      // group deals with another.
      u_.liste.entfernen(i);
      return;
    }
  }
}

void TmcAuswertung::folgeGruppe(const RdsGruppe& g, int land) {
  const int index = g.dauerOderIndex();
  const QString pi = g.piSender();
  const QDateTime jetzt = u_.pcZeit.ZeitJetzt();
  int gefunden = 0;
  for (int i = 1; i <= u_.liste.MeldungsAnzahl(); ++i) {
    const Meldung& e = u_.liste[i];
    if (!e.istVerkehrsmeldung() || e.ContinuityIndex != index || e.PISender != pi) continue;
    if (!e.Received.isValid() || e.Received.secsTo(jetzt) >= kFolgeFensterSekunden) continue;
    if (gefunden == 0 || e.Received > u_.liste[gefunden].Received) gefunden = i;
  }
  if (gefunden == 0) return;
  Meldung& e = u_.liste[gefunden];
  constexpr int kSlotBits = 28;
  constexpr int kSlots = 7;
  // Seven slots of 28 characters make 196; spaces mark an empty slot and can never equal received
  // bits.
  if (e.GroupBuffer.size() < kSlots * kSlotBits) e.GroupBuffer = e.GroupBuffer.leftJustified(kSlots * kSlotBits);
  const int folge = g.gruppenFolge();
  if (g.richtung() == 1) {
    // The second group's number sets the start: with 2 it fills slot 0, and slots 3 onwards are
    // blanked when it repeats. A different number clears the counters.
    if (folge == e.GroupSequence) {
      const int ab = (folge + 1) * kSlotBits;
      if (ab < kSlots * kSlotBits) e.GroupBuffer.replace(ab, kSlots * kSlotBits - ab, QString(kSlots * kSlotBits - ab, QLatin1Char(' ')));
    } else {
      e.GroupSequence = static_cast<std::uint8_t>(folge);
      e.GroupCount.fill(0);
    }
  }
  // The sequence counts down while slots count up: starting from 2, groups 2, 1 and 0 go to slots
  // 0, 1 and 2. A group numbered above the start is dropped.
  const int slot = e.GroupSequence - folge;
  if (slot < 0 || slot >= kSlots) return;
  const QString bits = g.freiBits();
  auto& zaehler = e.GroupCount[static_cast<std::size_t>(folge)];
  // The comparison must come before the new bits are stored, or every group would match itself. A
  // group counts once its bits repeat what the slot holds, and a difference sets it back to 0.
  if (e.GroupBuffer.mid(slot * kSlotBits, kSlotBits) == bits) {
    if (zaehler < UINT8_MAX) ++zaehler;
  } else {
    zaehler = 0;
  }
  e.GroupBuffer.replace(slot * kSlotBits, kSlotBits, bits);
  bool komplett = true;
  for (int k = 0; k <= e.GroupSequence && k < kSlots; ++k) komplett = komplett && e.GroupCount[static_cast<std::size_t>(k)] >= 1;
  e.Complete = komplett ? -1 : 0;
  if (!komplett) return;
  const QString hinweis = u_.tmcDaten(static_cast<quint8>(land), static_cast<qint32>(e.Location),
                                      QString::number(e.EventCode), 0, e.Direction, e.Extent,
                                      static_cast<quint8>(index), 0, pi);
  meldungGeben(hinweis);
}

void TmcAuswertung::meldungGeben(const QString& hinweis) {
  if (hinweis.isEmpty()) return;
  u_.hinweis(hinweis, 0, true, kHinweisSekunden);
  u_.sortieren();
}

void TmcAuswertung::uhrGruppe(const RdsGruppe& g) {
  const QDate datum = rdsDatum(g.modJulTag());
  const QTime zeit = g.uhrzeit();
  if (!datum.isValid() || !zeit.isValid()) return;
  // With a PC year of 2019 the years 1991 to 2021 pass; a rejected group leaves the previous clock
  // in force.
  if (datum.year() <= 1990 || datum.year() >= u_.pcZeit.ZeitJetzt().date().year() + 3) return;
  u_.zustand.empfang.uhr = {QDateTime(datum, zeit, Qt::UTC), g.zeitOffset()};
}

void TmcAuswertung::tmcKennung(const RdsGruppe& g) {
  // Bits 11 to 6 are no table number in this variant: C 6100 would otherwise be read as table 4.
  if (!g.tmcKennung() || g.variante1()) return;
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();
  const int nummer = g.tabellenNummer();
  if (nummer == 0) {
    s.tabellenNummer = SenderZeile::kKeinTmc;
    s.tmc = 0;
    return;
  }
  s.tmc = 1;
  s.tabellenNummer = nummer;
  if (z.TMCSuchRunde > 3) z.TMCSuchRunde = 1;
}

void TmcAuswertung::radiotext(const RdsGruppe& g) {
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();
  if (s.abstimmung == -5 || s.abstimmung > 0) {
    const int a = g.textSegment();
    if (a > s.hoechstesSegment) {
      s.hoechstesSegment = a;
      s.umlaufZaehler = 0;
    } else {
      ++s.umlaufZaehler;
    }
    ++s.segmentZaehler[static_cast<std::size_t>(a)];
    const QByteArray zeichen = g.satz().mid(5, 4);
    const QByteArray platz = s.textPuffer.mid(4 * a, 4);
    // Entry 16 lies past the segments 0 to 15 and records a mismatch: the first sets it to -3 and
    // keeps the old characters, the next discards the collection.
    int& unterschied = s.segmentZaehler[16];
    if (platz == "    ") {
      s.textPuffer.replace(4 * a, 4, zeichen);
    } else if (platz != zeichen) {
      if (unterschied >= 0) {
        unterschied = -3;
      } else {
        s.textZuruecksetzen();
      }
    }
    bool alle = s.hoechstesSegment > 0;
    for (int k = 0; alle && k <= s.hoechstesSegment; ++k) alle = s.segmentZaehler[static_cast<std::size_t>(k)] >= 1;
    // The counter restarts when a higher segment appears, so with highest segment 3 four more
    // groups must pass before the text is taken as whole.
    if (alle && s.umlaufZaehler > s.hoechstesSegment) {
      s.radiotext = rdsText(s.textPuffer);
      beschriften(g.satz());
      s.textZuruecksetzen();
    }
  }
  if (s.tmc == 0) z.TMCSperreBis = tick() + kTextSperreMs;
}

void TmcAuswertung::sendername(const RdsGruppe& g) {
  SenderZeile& s = u_.zustand.sender();
  // A record with a zero byte in block A carries no PI.
  const quint16 pi = (g.a >> 8) != 0 && (g.a & 0xFF) != 0 ? g.a : 0;
  const bool ganz = s.namensSegmente.segment(pi, g.namensSegment(), g.d);
  // Another station's segments: the name of the last one no longer shows.
  if (s.namensSegmente.ganz().isEmpty()) s.name.fill('_', 8);
  if (!ganz) return;
  s.name = s.namensSegmente.ganz();
  if (g.piSender() == s.piSender) return;
  if (s.radiotext.trimmed().isEmpty()) s.radiotext = text(kProgrammArtText + g.programmArt());
  // A value of 1 lets radiotext start collecting; 2 and -5 allow it as well and stay.
  if (s.abstimmung != 2 && s.abstimmung != -5) s.abstimmung = 1;
  s.piSender = g.piSender();
  if (const std::optional<quint8> station = TmcFrames::stationByte(s.frequenz / 10.0)) {
    u_.emulPuffer += TmcFrames::versionAnswer();
    u_.emulPuffer += TmcFrames::tunedAnswer('F', *station);
  }
  beschriften(g.satz());
}

void TmcAuswertung::wiedergabeRegeln(const RdsGruppe& g) {
  VerkehrsZustand& z = u_.zustand;
  SenderZeile& s = z.sender();
  if (g.typ() == 0) {
    // The comparison needs the reference still held in the row, so it must run before sendername
    // replaces it.
    if (s.abstimmung != 0 && g.piSender() != s.piSender) {
      SenderZeile& erster = z.SenderTabelle[1];
      erster.nameZuruecksetzen();
      erster.abstimmung = 0;
      erster.tabellenNummer = 0;
    }
    return;
  }
  // These records put 'F' and '?' in block D. C 4080 carries number 2, yet any number but 0 is
  // stored as 1.
  if (g.variante1() && g.d == (('F' << 8) | '?')) {
    const bool ohne = g.tabellenNummer() == 0;
    s.tabellenNummer = ohne ? SenderZeile::kKeinTmc : 1;
    s.tmc = ohne ? 0 : 1;
  }
}

}  // namespace korvian
