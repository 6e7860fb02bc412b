#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian {

class TemplateEnvironment;
class WindowPrompts;
struct ProgramValues;
struct SettingsArrays;

// What the Info menu's item "Update" needs of other parts.
struct SupportReportParts {
  // Lines 1 to 7 of `Syscheck.txt`, the same the system check writes (the seventh is empty).
  std::function<QStringList()> syscheckHeader;
  // The update check asked for by the user (`InternetUpdate(0)`): whether the server answered.
  std::function<bool()> InternetUpdate;
  // Uploads the file into the support folder "system", with the result box.
  std::function<bool(const QString& file)> upload;
};

// Appends the records of a sent report to the report file: the navigation debug file between
// its markers (the debug file is deleted then), the language, every check setting from 1 on and
// every value setting from 100 on except the secret ones. Fields are separated by commas, texts
// stand in double quotes, lines end with CR LF. False when the report could not be written.
bool extendSupportReport(const QString& reportFile, const QString& debugFile,
                         const SettingsArrays& settings, const QString& sprachName);

// The Info menu's item "Update": the update check, then, when the server answered and there is
// something to report, the offer to send `Syscheck.txt` (written first when missing) with the
// settings to the maker under a ticket name. The sent report is deleted whether the upload
// succeeded or not.
class SupportReport {
 public:
  SupportReport(ProgramValues& values, WindowPrompts& prompts, const TemplateEnvironment& templates,
                SupportReportParts parts);

  void MInfoUpdate();

 private:
  ProgramValues& values_;
  WindowPrompts& prompts_;
  const TemplateEnvironment& templates_;
  SupportReportParts parts_;
};

}  // namespace korvian
