/*
 * Finds the navigation programs inside the Wine prefix and keeps their paths in the program's
 * registry key. Paths are stored and passed on in Windows form and translated to Linux form only
 * to test files or open a file dialog. Without a prefix the translation is empty, which the
 * callers treat as "not there". Loading fills the dialog from stored values, default installations
 * and the language file; the path buttons and the undo of the menu integration write values back.
 */
#include "main/navlink/system_check/system_check.h"

#include "main/gps/ui/dialog_font.h"
#include "main/navlink/system_check/menu_restore.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_folders.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace korvian {
namespace {

// Stored in place of a path when no program is chosen; also the default when the value is missing.
const QString kKeinPfad = QStringLiteral("X");
const QString kNavigonStandard = QStringLiteral("C:\\PROGRAMME\\NAVIGON\\NavigatoR 2.0\\NavigatoR.exe");
// Tried in this order, so version 3 wins if both are installed.
const QStringList kRCWinStandard = {QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 3\\RC-Win.exe"),
                                    QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\RC-Win 4.exe")};

QString lesen(const QString& name, const QString& vorgabe) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, vorgabe);
}
void schreiben(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, wert);
}

// "C:\a\b\c.exe" -> "C:\a\b\"
QString windowsOrdner(const QString& pfad) { return pfad.left(pfad.lastIndexOf(u'\\') + 1); }

void ausgrauen(QLabel* label, bool grau) { label->setEnabled(!grau); }

}  // namespace

QString SystemCheck::laufwerkspfad(const QString& windowsPfad) const {
  // A prefix may be configured without being there, so both are tested.
  return teile_.prefix && teile_.prefix->vorhanden() ? teile_.prefix->linuxPfad(windowsPfad) : QString();
}

QStringList SystemCheck::programmOrdner() const {
  if (!teile_.prefix || !teile_.prefix->vorhanden()) return {};
  const wine::WineOrdner ordner = wine::wineOrdnerLesen(wine::WineRegistry(*teile_.prefix));
  QStringList liste;
  for (const QString& o : {ordner.programFiles, ordner.programFilesX86}) {
    // Empty and repeated entries are dropped, which leaves none, one or two folders.
    if (!o.isEmpty() && !liste.contains(o)) liste.append(o);
  }
  return liste;
}

QString SystemCheck::vorhandenerStandardpfad(const QString& windowsPfad) const {
  if (!teile_.prefix || !teile_.prefix->vorhanden()) return {};
  const wine::WineOrdner ordner = wine::wineOrdnerLesen(wine::WineRegistry(*teile_.prefix));
  for (const QString& kandidat : wine::standardpfadKandidaten(ordner, windowsPfad)) {
    const QString linux = laufwerkspfad(kandidat);
    // The Linux path only serves the test; the caller gets the candidate in Windows form, as the
    // registry value would hold it.
    if (!linux.isEmpty() && QFileInfo(linux).isFile()) return kandidat;
  }
  return {};
}

void SystemCheck::laden() {
  setFont(dialogSchrift(font(), teile_.schriftart, teile_.schriftgroesse));
  const LanguageTexts& t = teile_.texte;
  const bool mitPrefix = teile_.prefix && teile_.prefix->vorhanden();
  // Navigon: the stored program file, else its default installation.
  const QString navigon = lesen(QStringLiteral("NavigonPfad"), kKeinPfad);
  // "X" must be kept apart here: it has no backslash, so `windowsOrdner` would turn it into an
  // empty text and the comparisons with `kKeinPfad` would fail.
  navigonPfad_ = navigon == kKeinPfad ? kKeinPfad : windowsOrdner(navigon);
  if (navigon == kKeinPfad) {
    if (const QString gefunden = vorhandenerStandardpfad(kNavigonStandard); !gefunden.isEmpty()) {
      // A default installation found here is used by the dialog but not stored.
      navigonPfad_ = windowsOrdner(gefunden);
    }
  }
  // Greys the row also when a folder is known but no longer exists; `navigonPfad_` keeps the
  // folder even then.
  ausgrauen(label(QStringLiteral("NavLabel")), navigonPfad_ == kKeinPfad || !QFileInfo::exists(laufwerkspfad(navigonPfad_)));
  // RC-Win: the stored program file, else one of the two default installations.
  QString rcWin = lesen(QStringLiteral("RCWinPfad"), kKeinPfad);
  // A stored path whose file is gone counts as none, so the defaults get their turn. The result
  // only decides whether the row is greyed.
  if (!QFileInfo(laufwerkspfad(rcWin)).isFile()) {
    rcWin.clear();
    for (const QString& standard : kRCWinStandard) {
      if (rcWin.isEmpty()) rcWin = vorhandenerStandardpfad(standard);
    }
  }
  ausgrauen(label(QStringLiteral("RCWinLabel")), rcWin.isEmpty());
  // Rows of checks that only mean something on Windows; programs that cannot be there.
  ausgrauen(label(QStringLiteral("LSsys")), true);
  ausgrauen(label(QStringLiteral("VirenLabel")), true);
  // Covers the rows without a path test of their own as well, such as Garmin and AutoMapa.
  if (!mitPrefix) {
    for (const char* name : {"MapDir7Label", "AutoMapaLabel", "NavLabel", "GarminLabel", "RCWinLabel", "TB5Label"}) {
      ausgrauen(label(QString::fromLatin1(name)), true);
    }
  }
  wineLabel_->setText(QStringLiteral("Wine: ") + (mitPrefix ? teile_.prefix->ordner() : QStringLiteral("–")));

  const SystemCheckWerte werte = teile_.werte();
  // Ticked by the stored "1", on a 64-bit system, or when there is neither a pair nor a splitter.
  // With a stored "0" and no 64-bit system, `VirtGPSNr` 99 and `XPortNr` 4 leave it clear, while
  // 99 and 99 tick it.
  mapOhneSplitter_->setChecked(lesen(QStringLiteral("MapFactorGPS"), QStringLiteral("0")) == u"1" ||
                               Registry::Ist64Bit() || (werte.VirtGPSNr == 99 && werte.XPortNr == 99));

  // Captions of the language file where it has them.
  const auto setzen = [](QWidget* w, const QString& text) {
    // An empty text leaves the design caption in place.
    if (text.isEmpty()) return;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  };
  if (!t.text(155, kTextColumn).isEmpty()) setWindowTitle(t.text(155, kTextColumn));
  else setWindowTitle(QStringLiteral("GPS System-Check"));
  setzen(findChild<QAbstractButton*>(QStringLiteral("NavPfad")), t.ButtonTexte[11]);
  setzen(findChild<QAbstractButton*>(QStringLiteral("RCPfad")), t.ButtonTexte[11]);
  setzen(findChild<QAbstractButton*>(QStringLiteral("Start")), t.ButtonTexte[12]);
  setzen(findChild<QAbstractButton*>(QStringLiteral("Beenden")), t.ButtonTexte[4]);
  setzen(label(QStringLiteral("LSsys")), t.text(157, kTextColumn));
  setzen(label(QStringLiteral("WarnLab")), t.text(162, kTextColumn));
  const QString suffix = t.text(159, kTextColumn);
  if (!suffix.isEmpty()) {
    for (const auto& [name, programm] : {std::pair{"TB5Label", "Travelbook - "}, {"NavLabel", "Navigon - "},
                                         {"RCWinLabel", "RC-Win - "}, {"AutoMapaLabel", "AutoMapa - "},
                                         {"GarminLabel", "Garmin MobilePC - "}}) {
      // Replaces the whole caption: program name first, then the common ending from the language
      // file.
      label(QString::fromLatin1(name))->setText(QString::fromLatin1(programm) + suffix);
    }
  }
}

std::optional<QString> SystemCheck::programmDateiWaehlen(const QString& filter, const QString& gespeichert) {
  QString ordner = laufwerkspfad(windowsOrdner(gespeichert));
  // Starts in the folder of the stored program if that exists, otherwise in a program folder of
  // the prefix.
  if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
    const QStringList programme = programmOrdner();
    // The last entry is the x86 folder if the prefix has a separate one, otherwise the only
    // folder.
    ordner = programme.isEmpty() ? QString() : laufwerkspfad(programme.last());
  }
  const std::optional<QString> datei = teile_.prompts.openFileName(filter, ordner);
  // Cancelling and choosing something that is not a file end alike, without a message.
  if (!datei || !QFileInfo(*datei).isFile()) return std::nullopt;
  const QString windows = teile_.prefix ? teile_.prefix->windowsPfad(*datei) : QString();
  if (windows.isEmpty()) {
    // Windows programs see no file outside the prefix's drives.
    teile_.prompts.message(WindowPrompts::Icon::Critical, teile_.texte.text(62, kMessageColumn),
                           *datei + QStringLiteral("\n\nWine: ") +
                               (teile_.prefix ? teile_.prefix->ordner() : QStringLiteral("–")));
    return std::nullopt;
  }
  return windows;
}

void SystemCheck::NavPfadClick() {
  const std::optional<QString> datei =
      programmDateiWaehlen(QStringLiteral("Navigon (*.exe)|*.exe"), lesen(QStringLiteral("NavigonPfad"), kKeinPfad));
  ausgrauen(label(QStringLiteral("NavLabel")), !datei);
  // Without a usable file "X" is stored, so cancelling the choice also drops the previous path.
  // `navigonPfad_` follows at once, so the next check works with the new folder.
  schreiben(QStringLiteral("NavigonPfad"), datei.value_or(kKeinPfad));
  navigonPfad_ = datei ? windowsOrdner(*datei) : kKeinPfad;
}

void SystemCheck::RCPfadClick() {
  const std::optional<QString> datei = programmDateiWaehlen(QStringLiteral("RC-Win Programm|RC-Win.exe;RC-Win 4.exe"),
                                                            lesen(QStringLiteral("RCWinPfad"), kKeinPfad));
  ausgrauen(label(QStringLiteral("RCWinLabel")), !datei);
  // No member needs updating here: the path is kept only in the registry.
  schreiben(QStringLiteral("RCWinPfad"), datei.value_or(kKeinPfad));
}

void SystemCheck::IntegrationZuruecknehmen() {
  QString fehler;
  // The menu file comes first: if it cannot be restored, the stored integration values and the row
  // stay as they are.
  if (!standardMenueWiederherstellen(teile_.programmOrdner, &fehler)) {
    teile_.prompts.message(WindowPrompts::Icon::Critical, teile_.texte.text(62, kMessageColumn), fehler);
    return;
  }
  schreiben(QStringLiteral("NavigationEXE"), QString());
  schreiben(QStringLiteral("NavigationID"), QStringLiteral("0"));
  // Called after both values are written, so that a copy refreshed from the registry picks up the
  // new ones.
  if (teile_.integrationGeaendert) teile_.integrationGeaendert();
  label(QStringLiteral("StartMenuLabel"))->setText(teile_.texte.text(75, kMessageColumn));
  // The error picture marks the integration as no longer in place.
  bildSetzen(bild(QStringLiteral("IntImage")), false);
}

}  // namespace korvian
