/*
 * Turns key presses in the main window into menu clicks, calls on KeyTargets and changes to the
 * window's values. MainWindowKeys filters the application's events and hands a virtual key code
 * and shift state to KeyRules::Form_KeyDown, which runs the action of every matching entry in
 * kRules. Short actions are lambdas in that table; longer ones are private methods. The state they
 * share lives in the window's ProgramValues, and ShiftFrei is a reference into it, so the window
 * must outlive the rules.
 */
#include "main/shell/menus/key_rules.h"

#include "common/files/ini_file.h"
#include "common/run/debug_log.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/window_services/virtual_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>

namespace korvian {
namespace {

// Letters and digits equal their character codes, so the table can write 'D' or '1' directly. The
// function keys are consecutive (kF12 is 123), and the range rules do arithmetic on that.
enum Key : int {
  kEsc = 27, kUp = 38, kDown = 40, kDigit0 = '0', kLetterA = 'A',
  kF1 = 112, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// Which shift states a rule takes.
enum class Umschalt { Jede, Keine, KeineOderShift, Shift, Strg };

// Shift and Ctrl together give 3, which only Jede accepts.
bool passt(Umschalt regel, int shift) {
  switch (regel) {
    case Umschalt::Jede: return true;
    case Umschalt::Keine: return shift == 0;
    case Umschalt::KeineOderShift: return shift == 0 || shift == 1;
    case Umschalt::Shift: return shift == 1;
    case Umschalt::Strg: return shift == 2;
  }
  return false;
}

constexpr int kNoticeSeconds = 120;
constexpr int kCheckNaviSprache = 228;
// Digit n uses entry 250 + n, so keys 1 to 4 reach entries 251 to 254.
constexpr int kFirstCommandValue = 250;
const QString kInfoValues = QStringLiteral("InfoValues");

}  // namespace

// Both ends of the range are inclusive. The action receives the actual key, so one entry can serve
// several menu items: F7 gives 118 - 117 + 5 = item 6. It is a plain function pointer, so the
// lambdas can't capture and get the rules as a parameter.
struct KeyRules::Rule {
  int von;
  int bis;
  Umschalt umschalt;
  void (*aktion)(KeyRules& rules, int key);
};

// In the order they are tested; several may fire for one key.
const KeyRules::Rule KeyRules::kRules[] = {
    {'D', 'D', Umschalt::Strg, [](KeyRules& r, int) { r.debugUmschalten(); }},
    {kF1, kF1, Umschalt::Keine, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::Minfo, 2); }},
    {kF2, kF2, Umschalt::KeineOderShift,
     [](KeyRules& r, int) {
       // The enabled state is tested here so that F2 does nothing while the item is greyed out or
       // absent.
       const QAction* verbinden = r.window_.menus().item(MenuArray::MGPS, 2);
       if (verbinden != nullptr && verbinden->isEnabled()) r.window_.menus().click(MenuArray::MGPS, 2);
     }},
    {kF3, kF3, Umschalt::Keine, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MGPS, 4); }},
    {kF4, kF4, Umschalt::Keine,
     [](KeyRules& r, int) { r.targets_.TouchscreenZeigen(!r.targets_.touchBarShown()); }},
    {kF5, kF5, Umschalt::Keine,
     [](KeyRules& r, int) {
       if (r.window_.menus().ticked(MenuArray::MOber, 4)) r.window_.menus().click(MenuArray::MOber, 4);
     }},
    {kEsc, kEsc, Umschalt::Keine,
     [](KeyRules& r, int) {
       // This entry and the later Esc entry both match a plain Esc, so one press can click this
       // item first and then run escape(). With Shift or Ctrl only the later one fires.
       if (r.window_.menus().ticked(MenuArray::MOber, 4)) r.window_.menus().click(MenuArray::MOber, 4);
     }},
    {kF6, kF8, Umschalt::Keine, [](KeyRules& r, int key) { r.window_.menus().click(MenuArray::MOber, key - kF6 + 5); }},
    {kF9, kF9, Umschalt::Shift, [](KeyRules& r, int) { r.targets_.navigationWindowAlpha(); }},
    {kF9, kF9, Umschalt::Keine, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MOber, 8); }},
    {kF11, kF12, Umschalt::Keine, [](KeyRules& r, int key) { r.window_.menus().click(MenuArray::MPOI, key - kF11 + 2); }},
    {'A', 'A', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.repeatLastAnnouncement(); }},
    {'H', 'H', Umschalt::Jede, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MTMaus, 7); }},
    {'N', 'N', Umschalt::Jede, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MTMaus, 8); }},
    {'M', 'M', Umschalt::Jede, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MTMaus, 9); }},
    {'K', 'K', Umschalt::Jede, [](KeyRules& r, int) { r.window_.menus().click(MenuArray::MKarte, 2); }},
    {'T', 'T', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.GPS_Tracking(true, false); }},
    {'I', 'I', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.announceNavigationAgain(); }},
    {'1', '4', Umschalt::Keine, [](KeyRules& r, int key) { r.programmStarten(key - kDigit0); }},
    {'1', '9', Umschalt::Strg, [](KeyRules& r, int key) { r.wertSprechen(key - kDigit0); }},
    {kEsc, kEsc, Umschalt::Jede, [](KeyRules& r, int) { r.escape(); }},
    {kDown, kDown, Umschalt::Jede, [](KeyRules& r, int) { r.wiedergabeFaktor(1); }},
    {kUp, kUp, Umschalt::Jede, [](KeyRules& r, int) { r.wiedergabeFaktor(-1); }},
    {'Y', 'Y', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.playerKey(PlayerTaste::Zurueck); }},
    {'B', 'B', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.playerKey(PlayerTaste::Weiter); }},
    {'V', 'V', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.playerKey(PlayerTaste::Stopp); }},
    {'X', 'X', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.playerKey(PlayerTaste::Abspielen); }},
    {'C', 'C', Umschalt::Jede, [](KeyRules& r, int) { r.targets_.playerKey(PlayerTaste::PauseUmschalten); }},
};

// ShiftFrei is declared before window_ and so is bound first; it has to come from the parameter,
// because window_ is not yet bound then.
KeyRules::KeyRules(GPSWindow& window, KeyTargets& targets, const TemplateEnvironment& templates, DebugLog& log)
    : ShiftFrei(window.values().ShiftFrei), window_(window), targets_(targets), templates_(templates), log_(log) {}

void KeyRules::Form_KeyDown(int keyCode, int shift) {
  // Set before the rules run and for keys without a rule too. Only a shift state of exactly 1
  // clears it.
  ShiftFrei = shift != 1;
  for (const Rule& rule : kRules) {
    // The loop goes on after a match. Ctrl+2 (code 50) lies in both digit ranges, but only the
    // Strg entry accepts shift 2, so wertSprechen(2) runs and programmStarten does not.
    if (keyCode >= rule.von && keyCode <= rule.bis && passt(rule.umschalt, shift)) rule.aktion(*this, keyCode);
  }
}

void KeyRules::debugUmschalten() {
  ProgramValues& values = window_.values();
  // The log's own mode decides the direction; the copy in the window's values is set along with it
  // in both branches.
  if (log_.DebugModus()) {
    log_.setDebugModus(false);
    values.DebugModus = false;
    window_.Hinweis(QStringLiteral("Debug off"), 0, true, kNoticeSeconds);
    return;
  }
  // Old logs go only when debugging is switched on, and before the mode is set, so the new session
  // starts with fresh files. Switching off leaves them to be read. A file that doesn't exist is no
  // problem, as the result is ignored.
  for (const char* name : {"DebugLog.Txt", "DebugTxt.Txt"}) {
    QFile::remove(log_.folder() + QLatin1Char('/') + QLatin1String(name));
  }
  log_.setDebugModus(true);
  values.DebugModus = true;
  window_.Hinweis(QStringLiteral("Debug on"), 0, true, kNoticeSeconds);
}

void KeyRules::programmStarten(int n) {
  std::array<QStringList, 2>& werte = window_.values().settings.EinstWerte;
  const int nummer = kFirstCommandValue + n;
  // The size is tested before the entry is read, so a short list or an empty text means that the
  // digit does nothing.
  if (werte[1].size() <= nummer || werte[1][nummer].isEmpty()) return;
  targets_.startCommand(werte[1][nummer]);
  // The two lists can differ in length. For n = 2 the first one grows to 253 entries so that index
  // 252 exists.
  if (werte[0].size() <= nummer) werte[0].resize(nummer + 1);
  werte[0][nummer] = QStringLiteral("1");
}

void KeyRules::wertSprechen(int n) {
  ProgramValues& values = window_.values();
  const QString datei = values.ProgrammPfad + QStringLiteral("/Data/Language/Standard.lng");
  const QString text = SystemAPI::TextVorlage(templates_, SystemAPI::INILesen(datei, kInfoValues, QString::number(n)));
  // A missing Speak entry counts as "1" and so turns the check on.
  const QString sprechen = SystemAPI::INILesen(datei, kInfoValues, QStringLiteral("Speak"), QStringLiteral("1")).trimmed();
  QList<bool>& checks = values.settings.EinstCheck;
  if (checks.size() > kCheckNaviSprache) {
    checks[kCheckNaviSprache] = sprechen.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || Val(sprechen) != 0;
  }
  bool zahl = false;
  const double infoText = SystemAPI::INILesen(datei, kInfoValues, QStringLiteral("InfoText"), QStringLiteral("1"))
                              .trimmed()
                              .toDouble(&zahl);
  // Category 4 is for InfoText 1, a missing entry or text that is not a number; any other number,
  // such as 2, gives 104.
  const int kategorie = !zahl || infoText == 1 ? 4 : 104;
  window_.Hinweis(text, kategorie, true, kNoticeSeconds);
}

void KeyRules::escape() {
  ProgramValues& values = window_.values();
  if (!values.GPSAktiv) return;
  // While the port dialog is active, clearing the flag is all that happens; otherwise the menu
  // item is clicked and this method leaves the flag alone.
  if (values.PortDialogAktiv) {
    values.GPSAktiv = false;
  } else {
    window_.menus().click(MenuArray::MGPS, 2);
  }
}

void KeyRules::wiedergabeFaktor(int schritt) {
  const ProgramValues& values = window_.values();
  if (values.LogAbspielDatei.isEmpty()) return;
  const int faktor = targets_.WiedergabeFaktor() + schritt;
  // A step beyond 0 to 20 is dropped rather than clamped, and the title stays as it was.
  if (faktor < 0 || faktor > kMaxFaktor) return;
  targets_.setWiedergabeFaktor(faktor);
  // The title shows 10 minus the step, so step 0 reads 10 and step 20 reads -10: the Up key lowers
  // the step and raises the number shown.
  window_.SetzeCaption(values.ProgrammName + QStringLiteral(" - ") +
                       values.texts.text(7, 0).remove(QLatin1Char('&')) + QStringLiteral(": ") +
                       values.LogAbspielDatei + QStringLiteral(" - Faktor:") + QString::number(10 - faktor));
}

MainWindowKeys::MainWindowKeys(GPSWindow& window, KeyRules& rules)
    : QObject(&window), window_(window), rules_(rules) {
  // A filter on the window alone would miss events sent to its child controls, so it sits on the
  // application, which must exist by now.
  QCoreApplication::instance()->installEventFilter(this);
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  // Keys for other top-level windows, such as dialogs, pass untouched. So do events for objects
  // that are no widgets, among them the native window object that Qt serves first, which keeps a
  // key from being handled twice.
  if (widget == nullptr || widget->window() != &window_) return false;
  if (type == QEvent::KeyRelease) {
    rules_.Form_KeyUp();
    return false;
  }
  const auto* key = static_cast<const QKeyEvent*>(event);
  const std::optional<int> code = virtualKeyOf(key->key(), key->modifiers());
  // Without a virtual key code the control gets the key, and ShiftFrei keeps its value.
  if (!code) return false;
  rules_.Form_KeyDown(*code, shiftStateOf(key->modifiers()));
  // The key is consumed even if no rule fired for it.
  return true;
}

}  // namespace korvian
