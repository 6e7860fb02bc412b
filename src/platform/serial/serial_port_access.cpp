/*
 * Answers whether a serial device exists, who else has it open and whether the effective user may
 * read and write it. The given path is first resolved to its canonical target; type, group and
 * permission bits come from a stat of that target, and the holders from comparing it with the
 * descriptor links of the other processes. When the target cannot be resolved, just the login name
 * is filled in and `oeffnenErlaubt` keeps its default true, so `vorhanden` has to be looked at
 * first.
 */
#include "platform/serial/serial_port_access.h"

#include "platform/machine/user_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace korvian {
namespace {

QList<gid_t> eigeneGruppen() {
  // The effective group is put in separately, because getgroups need not report it. A duplicate
  // does no harm in a membership test.
  QList<gid_t> gruppen{getegid()};
  const int anzahl = getgroups(0, nullptr);
  if (anzahl <= 0) return gruppen;
  std::vector<gid_t> weitere(static_cast<size_t>(anzahl));
  const int gelesen = getgroups(anzahl, weitere.data());
  for (int i = 0; i < gelesen; ++i) gruppen.append(weitere[static_cast<size_t>(i)]);
  return gruppen;
}

QString gruppenName(gid_t gid) {
  group eintrag{};
  group* gefunden = nullptr;
  std::array<char, 4096> puffer{};
  // The entry's strings lie in `puffer`, so the name is copied before returning. A group without
  // an entry is shown by its number.
  if (getgrgid_r(gid, &eintrag, puffer.data(), puffer.size(), &gefunden) != 0 || gefunden == nullptr) {
    return QString::number(gid);
  }
  return QString::fromLocal8Bit(gefunden->gr_name);
}

QString befehlsName(const QDir& prozess) {
  QFile comm(prozess.filePath(QStringLiteral("comm")));
  return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

bool haeltOffen(const QDir& prozess, const QString& ziel) {
  const QDir fds(prozess.filePath(QStringLiteral("fd")));
  // QDir::System is needed, or links to device files would be left out. A folder that cannot be
  // read gives an empty list and so counts as not holding.
  const QStringList eintraege = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& fd : eintraege) {
    if (QFile::symLinkTarget(fds.filePath(fd)) == ziel) return true;
  }
  return false;
}

QList<PortHalter> halterSuchen(const QString& ziel, const QString& procOrdner) {
  QList<PortHalter> halter;
  const QDir proc(procOrdner);
  const qint64 selbst = getpid();
  for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool zahl = false;
    const qint64 pid = name.toLongLong(&zahl);
    // Skips entries that are no process, such as "self", and this process's own descriptors.
    if (!zahl || pid == selbst) continue;
    const QDir prozess(proc.filePath(name));
    if (haeltOffen(prozess, ziel)) halter.append(PortHalter{pid, befehlsName(prozess)});
  }
  return halter;
}

}  // namespace

bool lesenUndSchreibenErlaubt(mode_t modus, uid_t besitzer, gid_t gruppe, uid_t benutzer, const QList<gid_t>& gruppen) {
  if (benutzer == 0) return true;
  // The first class that fits decides alone: an owner with mode 0460 is refused even if the group
  // bits would let him in.
  if (benutzer == besitzer) return (modus & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
  if (gruppen.contains(gruppe)) return (modus & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  return (modus & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
}

SerialPortZugang serialPortZugang(const QString& geraet, const QString& procOrdner) {
  SerialPortZugang zugang;
  zugang.benutzer = userLoginName();
  const QString ziel = QFileInfo(geraet).canonicalFilePath();
  struct stat status {};
  if (ziel.isEmpty() || ::stat(QFile::encodeName(ziel).constData(), &status) != 0) return zugang;
  zugang.vorhanden = true;
  zugang.zeichengeraet = S_ISCHR(status.st_mode);
  zugang.gruppe = gruppenName(status.st_gid);
  zugang.oeffnenErlaubt =
      lesenUndSchreibenErlaubt(status.st_mode, status.st_uid, status.st_gid, geteuid(), eigeneGruppen());
  zugang.halter = halterSuchen(ziel, procOrdner);
  return zugang;
}

}  // namespace korvian
