/*
 * Stores the forwarding set-up as registry text and ties it to the pseudo-terminal drivers.
 * Reading turns the text into port numbers, with 0 for unusable ones. The two constructors at the
 * end give the common base one function that picks the driver's ports from the set-up and one that
 * builds the driver from them.
 */
#include "platform/serial/forwarding_setup.h"

#include "platform/settings/registry.h"

#include <QStringList>

namespace korvian {

namespace {

// Accepts 1 to kMaxPortNr with spaces around it: " 18 " gives 18, while "0", "31", "abc" and an
// empty text give 0.
int portNummer(const QString& text) {
  bool ok = false;
  const int nummer = text.trimmed().toInt(&ok);
  return ok && nummer > 0 && nummer <= ComPortTabelle::kMaxPortNr ? nummer : 0;
}

QString lesen(const QString& name) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, name);
}

}  // namespace

WeiterleitungsEinrichtung WeiterleitungsEinrichtung::lesen() {
  WeiterleitungsEinrichtung e;
  // The namespace must be written out: inside this member, plain lesen would find the member
  // function without parameters.
  e.splitterEingang = portNummer(korvian::lesen(kSplitterEingang));
  for (const QString& teil : korvian::lesen(kSplitterAusgaenge).split(u',', Qt::SkipEmptyParts)) {
    // Unusable parts are dropped and the rest kept, so "18, 19,x" gives {18, 19}.
    if (const int nummer = portNummer(teil); nummer > 0) {
      e.splitterAusgaenge.append(nummer);
    }
  }
  e.paarEigener = portNummer(korvian::lesen(kPaarEigener));
  e.paarNavi = portNummer(korvian::lesen(kPaarNavi));
  return e;
}

void WeiterleitungsEinrichtung::schreiben() const {
  const Registry::WriteBatch batch;
  // 0 is stored as an empty text, which portNummer reads back as 0.
  const auto text = [](int nummer) { return nummer > 0 ? QString::number(nummer) : QString(); };
  QStringList ausgaenge;
  for (const int nummer : splitterAusgaenge) {
    ausgaenge.append(QString::number(nummer));
  }
  const QString& key = ComPortTabelle::kPortTableKey;
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, kSplitterEingang, text(splitterEingang));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, kSplitterAusgaenge, ausgaenge.join(u','));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, kPaarEigener, text(paarEigener));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, kPaarNavi, text(paarNavi));
}

// Ports: the input first, then the outputs.
GespeicherterSplitter::GespeicherterSplitter(const ComPortTabelle& tabelle)
    : GespeicherterTreiber(
          [](const WeiterleitungsEinrichtung& e) {
            return e.splitterGespeichert() ? QList<int>{e.splitterEingang} + e.splitterAusgaenge : QList<int>{};
          },
          [&tabelle](const QList<int>& ports, QString* fehler) {
            // The table is held by reference and must outlive this object. The list has a first
            // element here, because hochfahren returns before building when it is empty.
            return PtySplitter::anlegen(tabelle, ports.first(), ports.mid(1), fehler);
          }) {}

// Ports: this program's side, then the navigation program's.
GespeichertesPortpaar::GespeichertesPortpaar(const ComPortTabelle& tabelle)
    : GespeicherterTreiber(
          [](const WeiterleitungsEinrichtung& e) {
            return e.paarGespeichert() ? QList<int>{e.paarEigener, e.paarNavi} : QList<int>{};
          },
          [&tabelle](const QList<int>& ports, QString* fehler) {
            // Both elements exist: the function above yields either two ports or an empty list,
            // and an empty one never gets here.
            return VirtuellesPortpaar::anlegen(tabelle, ports[0], ports[1], fehler);
          }) {}

}  // namespace korvian
