/*
 * Builds the bus side first, then the link that uses it, and keeps both only once registration
 * succeeds; until then sending returns false.
 */
#include "main/app/navi_link_parts.h"

#include "main/shell/gps_window.h"
#include "main/shell/locale_number.h"
#include "main/traffic/meldungs_liste.h"
#include "platform/single_instance.h"

#include <QDBusConnectionInterface>

#include <utility>

namespace korvian {

bool NaviLinkParts::anmelden(const QDBusConnection& bus) {
  if (link_ || !bus.isConnected() || bus.interface() == nullptr) return false;
  if (bus.interface()->serviceOwner(SingleInstance::kServiceName).value() != bus.baseService()) return false;
  auto linkBus = std::make_unique<NaviLinkBus>(bus);
  auto link = std::make_unique<NaviLink>(NaviLink::Umgebung{
      window_.values().NaviStatus, *linkBus,
      [this](qint64 index) -> std::optional<NaviLinkEintrag> {
        // Checked while still 64 bits wide: narrowed first, an index of 4294967296 would become
        // row 0.
        if (index < 0 || index > MeldungsListe::kLeer) return std::nullopt;
        const Meldung& m = std::as_const(meldungen_)[static_cast<int>(index)];
        return NaviLinkEintrag{m.Title, m.RankValue, m.Distance};
      },
      [this](const QString& text, int kat, bool ton, int sekunden) { window_.Hinweis(text, kat, ton, sekunden); },
      [](double zahl) { return localeNumberText(zahl); }});
  // On failure both locals are destroyed and the members stay empty, so a later call can try
  // again.
  if (!linkBus->anmelden(*link)) return false;
  // Moving the pointer leaves the object in place, so the link's reference to it stays valid.
  bus_ = std::move(linkBus);
  link_ = std::move(link);
  return true;
}

bool NaviLinkParts::NaviSenden(int nr, double a, double b) { return link_ && link_->NaviSenden(nr, a, b); }

}  // namespace korvian
