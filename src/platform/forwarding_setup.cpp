/*
 * Keeps the splitter and the port pair in line with the set-up stored in the registry. Each
 * bring-up reads the stored values afresh, keeps a running object whose ports still match, and
 * otherwise takes it down and builds a new one. The ports are remembered only after a successful
 * build, which makes the next call try again after a failure.
 */
#include "platform/forwarding_setup.h"

#include "platform/registry.h"

#include <QStringList>

namespace korvian {

namespace {

int portNummer(const QString& text) {
  bool ok = false;
  const int nummer = text.trimmed().toInt(&ok);
  // Text that is no number, 0, negative or above the highest port gives 0, the value for "none
  // stored"; " 7 " gives 7.
  return ok && nummer > 0 && nummer <= ComPortTabelle::kMaxPortNr ? nummer : 0;
}

QString lesen(const QString& name) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, name);
}

}  // namespace

WeiterleitungsEinrichtung WeiterleitungsEinrichtung::lesen() {
  WeiterleitungsEinrichtung e;
  // The qualification is needed: inside the class, plain lesen would find this static method and
  // not the helper above.
  e.splitterEingang = portNummer(korvian::lesen(kSplitterEingang));
  for (const QString& teil : korvian::lesen(kSplitterAusgaenge).split(u',', Qt::SkipEmptyParts)) {
    // Unusable parts are skipped, so "5,,x,7" gives the outputs 5 and 7.
    if (const int nummer = portNummer(teil); nummer > 0) {
      e.splitterAusgaenge.append(nummer);
    }
  }
  e.paarEigener = portNummer(korvian::lesen(kPaarEigener));
  e.paarNavi = portNummer(korvian::lesen(kPaarNavi));
  return e;
}

void WeiterleitungsEinrichtung::schreiben() const {
  // The batch lives until the method returns and so spans all four writes.
  const Registry::WriteBatch batch;
  // A missing port is stored as empty text, which portNummer reads back as 0.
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

bool GespeicherterSplitter::hochfahren() {
  const WeiterleitungsEinrichtung e = WeiterleitungsEinrichtung::lesen();
  fehler_.clear();
  if (!e.splitterGespeichert()) {
    herunterfahren();
    return false;
  }
  // The order of the outputs counts: a stored "6,5" replaces a splitter built for "5,6".
  if (splitter_ && eingang_ == e.splitterEingang && ausgaenge_ == e.splitterAusgaenge) {
    return true;
  }
  // The old splitter goes first, so two never exist side by side. This also clears the remembered
  // ports, which stay empty if building fails.
  herunterfahren();
  splitter_ = PtySplitter::anlegen(tabelle_, e.splitterEingang, e.splitterAusgaenge, &fehler_);
  if (splitter_) {
    eingang_ = e.splitterEingang;
    ausgaenge_ = e.splitterAusgaenge;
  }
  return splitter_ != nullptr;
}

void GespeicherterSplitter::herunterfahren() {
  splitter_.reset();
  eingang_ = 0;
  ausgaenge_.clear();
}

bool GespeichertesPortpaar::hochfahren() {
  const WeiterleitungsEinrichtung e = WeiterleitungsEinrichtung::lesen();
  fehler_.clear();
  if (!e.paarGespeichert()) {
    herunterfahren();
    return false;
  }
  if (paar_ && eigener_ == e.paarEigener && navi_ == e.paarNavi) {
    return true;
  }
  // As with the splitter, the old pair is released before its successor is built, and a failure
  // leaves both numbers at 0.
  herunterfahren();
  paar_ = VirtuellesPortpaar::anlegen(tabelle_, e.paarEigener, e.paarNavi, &fehler_);
  if (paar_) {
    eigener_ = e.paarEigener;
    navi_ = e.paarNavi;
  }
  return paar_ != nullptr;
}

void GespeichertesPortpaar::herunterfahren() {
  paar_.reset();
  eigener_ = 0;
  navi_ = 0;
}

}  // namespace korvian
