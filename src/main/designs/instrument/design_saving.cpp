/*
 * Saves the current look of the instrument window as a design: a text file in INI form, a preview
 * picture and a folder with copies of the pictures used. DesignSpeichern brings the windows into
 * their normal state, settles the file name, writes preview and pictures, and collects all
 * sections in memory before the design file is written in one go. The order matters, because the
 * values of the objects are read from the live window and the geometry must reach the settings
 * before these are written out.
 */
#include "common/drawing/bitmap.h"
#include "common/files/atomic_file.h"
#include "common/files/path_functions.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_files.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/design_objects.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/program_version.h"
#include "platform/settings/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace korvian {

static_assert(kProgramVersion.minor >= 0 && kProgramVersion.minor <= 9 &&
                  kProgramVersion.revision >= 0 && kProgramVersion.revision <= 9,
              "design files keep minor and revision as one digit each");
// Holds from 2.9.6 on: 2.9.5 would stop the build, while 3.0.0 passes by its major number alone.
static_assert(kProgramVersion.major > 2 ||
                  (kProgramVersion.major == 2 &&
                   (kProgramVersion.minor > 9 || (kProgramVersion.minor == 9 && kProgramVersion.revision >= 6))),
              "designs of an older version keep their pictures beside the file");

namespace {

// Settings with higher numbers stay out of a design, for example 250 with the path of the second
// design.
constexpr int kHighestDesignSetting = 99;
constexpr int kTouchOperationCheck = 201;
constexpr qint32 kPreviewQuality = 0;  // 95

// The text of an INI file, built in memory.
class IniText {
 public:
  void section(const QString& name) {
    if (!text_.isEmpty()) text_ += QLatin1Char('\n');
    text_ += QLatin1Char('[') + name + QStringLiteral("]\n");
  }
  void key(const QString& name, const QString& value) {
    text_ += name + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  void key(const QString& name, qint64 value) { key(name, QString::number(value)); }
  QByteArray bytes() const { return text_.toUtf8(); }

 private:
  QString text_;
};

// Rounds to the nearest pixel: 1500 twips give 100, 1507 still give 100, and 1508 give 101.
qint64 pixels(int twips) { return std::lround(static_cast<double>(twips) / kDesignTwipsPerPixel); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The kind of the object decides which keys appear. BackStyle, AutoSize and Alignment are optional
// values and are left out when the object has none.
void writeObject(IniText& ini, const DesignObject& object) {
  const ControlValues v = object.values();
  const bool tree = object.kind == DesignObjectKind::Tree;
  const bool label = object.kind == DesignObjectKind::Label;
  ini.section(object.name);
  ini.key(QStringLiteral("FontName"), v.FontName);
  ini.key(QStringLiteral("FontSize"), QString::number(v.FontSize, 'g', 6));
  ini.key(QStringLiteral("FontBold"), flag(v.FontBold));
  ini.key(QStringLiteral("FontItalic"), flag(v.FontItalic));
  if (!tree) {
    ini.key(QStringLiteral("FontStrikethru"), flag(v.FontStrikethru));
    ini.key(QStringLiteral("FontUnderline"), flag(v.FontUnderline));
    ini.key(QStringLiteral("ForeColor"), v.ForeColor);
  }
  if (label && v.BackStyle) ini.key(QStringLiteral("BackStyle"), *v.BackStyle);
  ini.key(QStringLiteral("BackColor"), v.BackColor);
  if ((label || object.kind == DesignObjectKind::PictureBox) && v.AutoSize) {
    ini.key(QStringLiteral("AutoSize"), flag(*v.AutoSize));
  }
  if (label && v.Alignment) ini.key(QStringLiteral("Alignment"), *v.Alignment);
  // A form gets its size but no position, so a design does not say where the window stands on the
  // screen.
  if (object.kind != DesignObjectKind::Form) {
    ini.key(QStringLiteral("PosTop"), pixels(v.PosTop));
    ini.key(QStringLiteral("PosLeft"), pixels(v.PosLeft));
  }
  ini.key(QStringLiteral("WinWidth"), pixels(v.WinWidth));
  ini.key(QStringLiteral("WinHeight"), pixels(v.WinHeight));
}

// `values`: the value settings, whose pictures keep only their names and whose log path stays out.
void writeTexts(IniText& ini, const char* section, const QStringList& row, bool values) {
  ini.section(QLatin1String(section));
  // An empty row gives -1, so the loop does not run and only the section's heading is written.
  const int last = std::min<int>(kHighestDesignSetting, static_cast<int>(row.size()) - 1);
  for (int number = 0; number <= last; ++number) {
    // Empty texts get no key at all, unlike the flags below, which are written as 0 when off.
    if ((values && number == kLogPathSetting) || row[number].isEmpty()) continue;
    const bool picture = values && isPictureSetting(number);
    ini.key(QString::number(number), picture ? NurDateiname(row[number]) : row[number]);
  }
}

void writeFlags(IniText& ini, const char* section, const QList<bool>& flags) {
  ini.section(QLatin1String(section));
  const int last = std::min<int>(kHighestDesignSetting, static_cast<int>(flags.size()) - 1);
  for (int number = 0; number <= last; ++number) ini.key(QString::number(number), flag(flags[number]));
}

bool sameFile(const QString& a, const QString& b) {
  // The canonical path resolves links and relative parts but is empty for a file that does not
  // exist. Without the test for empty, two missing files would count as the same one.
  const QString first = QFileInfo(a).canonicalFilePath();
  return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

// Copies the design's pictures that lie elsewhere into its picture folder; a failed copy leaves
// the picture where it is (the file then names it only).
void copyPictures(const QStringList& row, const QString& pictureFolder) {
  for (int number = 35; number <= 39 && number < row.size(); ++number) {
    const QString& path = row[number];
    // A value that equals its own file name has no folder to copy from.
    if (NurDateiname(path) == path) continue;
    const QString target = pictureFolder + QLatin1Char('/') + NurDateiname(path);
    // Saving a design again finds its pictures already in place; they are not read and written
    // onto themselves.
    if (sameFile(path, target)) continue;
    QFile source(path);
    if (source.open(QIODevice::ReadOnly)) writeFileAtomically(target, source.readAll());
  }
}

void savePreview(GPSWindow& window, const QString& file) {
  const QImage client = window.instrumentArea().grab().toImage().convertToFormat(QImage::Format_RGB888);
  cBitmap preview;
  // The picture is saved only if the bitmap could be made, which 0 reports. A failure here does
  // not stop the saving of the design.
  if (preview.CreateFromHBitmap(client) == 0) preview.SaveToFile(file, kPreviewQuality);
}

QString proposedName(const GPSWindow& window) {
  if (!isSet(window.values().settings.EinstCheck, kTouchOperationCheck)) return QStringLiteral("Design.kvd");
  const QDateTime now = window.values().clock->now();
  // Day and minute are joined without padding: on the 13th at 12:05 the proposal is Touch135.kvd.
  return QStringLiteral("Touch%1%2.kvd").arg(now.date().day()).arg(now.time().minute());
}

}  // namespace

void DesignFiles::DesignSpeichern(const QString& path, bool ask) {
  ProgramValues& values = window_.values();
  const QString designFolder = values.ProgrammPfad + QStringLiteral("/Design");
  QDir().mkpath(designFolder);
  QDir().mkpath(values.ProgrammPfad + QStringLiteral("/Data/Design"));
  // Done before the preview and the sizes are taken, which would otherwise be those of the
  // maximized window. It stays so even if the dialog is cancelled afterwards.
  if (window_.isMaximized()) window_.showNormal();
  host_.normaliseTrafficWindow();
  QString file = path;
  if (ask) {
    const std::optional<QString> chosen =
        window_.prompts().saveFileName(proposedName(window_), QStringLiteral("Design (*.KVD)|*.kvd"), designFolder);
    if (!chosen) return;
    file = *chosen;
  }
  if (file.isEmpty()) return;
  // Takes off the last four characters as the extension, so Wide.kvd gives Wide for the preview
  // and the picture folder. The minimum keeps a shorter name from being cut by more than its
  // length.
  const QString name = QFileInfo(file).fileName().chopped(std::min<qsizetype>(4, QFileInfo(file).fileName().size()));
  const QString pictureFolder = values.ProgrammPfad + QStringLiteral("/Data/Design/") + name;
  QDir().mkpath(pictureFolder);
  savePreview(window_, designFolder + QLatin1Char('/') + name + QStringLiteral(".jpg"));

  SettingsArrays& settings = values.settings;
  IniText ini;
  ini.section(QLatin1String(kProgramSection));
  ini.key(QStringLiteral("Version"), storedVersionText(kProgramVersion));
  ini.key(QStringLiteral("WindowState"), window_.isMinimized() ? 1 : window_.isMaximized() ? 2 : 0);
  ini.key(QStringLiteral("OrgCapHeight"), values.KopfHoehe);
  ini.key(QStringLiteral("BorderWidth"), values.RahmenBreite);
  ini.key(QStringLiteral("TwipsPixelX"), kDesignTwipsPerPixel);
  ini.key(QStringLiteral("TwipsPixelY"), kDesignTwipsPerPixel);
  ini.section(QLatin1String(kTouchMenuSection));
  const QString touchKey = QLatin1String(kTouchMenuKey);
  ini.key(QStringLiteral("FontName"),
          Registry::StringLesen(Registry::HKEY_CURRENT_USER, touchKey, QStringLiteral("FontName"), "Arial"));
  // The stored text becomes a whole number within the range of int: "700.9" is written as 700.
  ini.key(QStringLiteral("FontBold"),
          QString::number(std::clamp<double>(std::trunc(Val(Registry::StringLesen(
                                                 Registry::HKEY_CURRENT_USER, touchKey, QStringLiteral("FontBold"), "0"))),
                                             INT_MIN, INT_MAX),
                          'f', 0));

  // The file will hold only the pictures' names, so the copies have to be made while the settings'
  // full paths are at hand.
  copyPictures(settings.EinstWerte[1], pictureFolder);
  const std::array<double, 4> geometry{geometry_.VFak, geometry_.VAnf, geometry_.LLen, geometry_.LAbs};
  // Puts the four geometry values into settings 13 to 16 of the running program, so they go out
  // with the other values just below. The second condition stops at the end of a shorter row.
  for (int index = 0; index < 4 && 13 + index < settings.EinstWerte[1].size(); ++index) {
    settings.EinstWerte[1][13 + index] = QString::number(geometry[index], 'g', 10);
  }
  writeTexts(ini, "Werte", settings.EinstWerte[1], true);
  writeTexts(ini, "Farben", settings.EinstFarben[1], false);
  writeFlags(ini, "Check", settings.EinstCheck);
  writeFlags(ini, "Options", settings.EinstOptions);
  for (const DesignObject& object : designObjects(window_)) writeObject(ini, object);

  // Cleared first, so that an error left by an earlier call is not reported as the cause of this
  // one.
  errno = 0;
  if (!writeFileAtomically(file, ini.bytes())) {
    // Copied at once, since building the message may itself change errno. If it is still 0, the
    // message falls back to a general text.
    const int error = errno;
    window_.prompts().message(WindowPrompts::Icon::Critical, QStringLiteral("Design"),
                              QStringLiteral("The design cannot be saved:\n") + file + QLatin1Char('\n') +
                                  (error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                              : QStringLiteral("The file cannot be written.")));
  }
}

}  // namespace korvian
