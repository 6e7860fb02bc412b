#pragma once

#include "common/vb/vb_format.h"

#include <QString>

#include <type_traits>

namespace korvian {

// Private-profile INI files: "[Section]" header lines and "Key=Value" lines.
//
// - Section and key names match case-insensitively, surrounding blanks ignored; the first match
//   wins. Values are trimmed and lose one pair of enclosing quotes.
// - Files are read as UTF-16LE when they start with its byte-order mark, else as UTF-8 when
//   valid, else Windows-1252, and written back in the encoding (byte-order mark included) and
//   line-break style they were read in; a new file is UTF-8 with "\n" line breaks.
// - Comments, blank lines and lines that are neither section nor key are kept on write.
// - Every write goes to a temporary file in the same folder that is renamed over the original
//   (the file's mode is kept), so a file is never left half-written.
// - Parsed files stay cached, checked against size and modification time, so reading hundreds
//   of keys of one file costs one parse.

// Writes Key=Value into Section of the file, creating section and file when missing.
// Failures (read-only file, missing folder) are ignored. A section or key name with CR, LF
// or NUL, a section name with "]" or a key name with "=" raises VbError 5 and writes nothing;
// line breaks in the value become blanks.
void INISchreiben(const QString& path, const QString& section, const QString& key,
                  const QString& value);

namespace SystemAPI {

// Longest value INILesen returns; longer values are cut.
inline constexpr int kIniMaxValueLength = 1023;

// The value of Key in Section, or the default when the file, section or key is missing, the
// stored value is exactly "NULL", or path, section or key is empty after trimming spaces.
// A key present with an empty value reads as "".
QString INILesen(const QString& path, const QString& section, const QString& key,
                 const QString& defaultValue = QString());
// Same with a number or Boolean as default, turned into text (CStr).
template <typename Number>
requires std::is_arithmetic_v<Number> QString INILesen(const QString& path, const QString& section,
                                                       const QString& key, Number defaultValue) {
  return INILesen(path, section, key, CStr(defaultValue));
}

// Deletes Key from Section (key given), the whole Section (key empty) or the file itself
// (section empty). Unless ignoreErrors is set, a failure raises VbError: for a key or section
// with the system error code as number, source "DeleteSetting [INI-File]" and description
// "System Error Code"; for the file with the file system's error (53 file not found,
// 75 path/file access error). A missing key, section or file is no failure for key and
// section deletes.
void INILoeschen(const QString& path, const QString& section, const QString& key,
                 bool ignoreErrors);

// The stored text form of a Boolean: "1" for any non-zero value, "0" for zero.
QString BoolText(double value);

}  // namespace SystemAPI
}  // namespace korvian
