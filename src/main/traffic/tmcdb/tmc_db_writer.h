#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace korvian::tmcdb {

// The rows of the four tables, values in the order of kPointColumns, kEventColumns,
// kInformationColumns and kSubtypeColumns.
struct TmcDbContent {
  std::vector<QVariantList> points;
  std::vector<QVariantList> events;
  std::vector<QVariantList> information;
  std::vector<QVariantList> subtypes;
};

class WriteError : public std::runtime_error {
 public:
  explicit WriteError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Writes the traffic database to target with the password: every table, column and index the
// program reads. The file is built beside target under a temporary name and renamed into place,
// so target is either the old or the whole new database, also after a power cut (the new one
// once this returned). Refused (WriteError) while any process holds target open; on any failure
// nothing is left behind. progress receives lines about the work.
void writeTmcDatabase(const QString& target, const QString& password, const TmcDbContent& content,
                      const std::function<void(const QString&)>& progress = {});

}  // namespace korvian::tmcdb
