#pragma once

// The surroundings of the connection and port search tests: a store and a port table in a
// temporary folder (COM1..16 lead to missing devices, COM17..30 to PTY links there), the
// settings allocated with the receiver's rate 4800, and the faked window. Widget tests make
// their application before it.

#include "common/testing/core_application.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/receiver/gps_settings.h"
#include "main/gps/testing/fake_connection_host.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

namespace korvian::testing {

struct PortUmgebung {
  PortUmgebung() {
    if (QCoreApplication::instance() == nullptr) coreApplication();
    for (int n = 1; n < ComPortTabelle::kErsterVirtuellerPort; ++n) {
      Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                                QStringLiteral("COM%1").arg(n), ordner.filePath(QStringLiteral("fehlt")));
    }
    settings.EinstWerte[0] = QStringList(300, QString());
    settings.EinstWerte[1] = QStringList(300, QString());
    settings.EinstCheck = QList<bool>(300, false);
    settings.EinstOptions = QList<bool>(300, false);
    settings.EinstWerte[1][211] = QStringLiteral("4800,n,8,1");
  }
  ~PortUmgebung() { ports.alleSchliessen(comms); }
  PortUmgebung(const PortUmgebung&) = delete;
  PortUmgebung& operator=(const PortUmgebung&) = delete;

  // COMn leads to the PTY link of COMm.
  void umleiten(int n, int m) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                              QStringLiteral("COM%1").arg(n), tabelle.virtuellerPortPfad(m));
  }

  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  ComPortTabelle tabelle{ordner.path() + QStringLiteral("/Data/VirtualPort")};
  W32Comms comms{tabelle};
  GpsPorts ports;
  GpsVerbindungsStand stand;
  SettingsArrays settings;
  LanguageTexts texte;
  GpsEinstellungen einstellungen{settings, texte};
  FakeVerbindungsFenster fenster;
};

}  // namespace korvian::testing
