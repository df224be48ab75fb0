#pragma once

#include "catalogue/CatalogueRecord.h"

#include <string>
#include <string_view>
#include <vector>

// The few JSON texts the server writes.
namespace JsonText {

void appendString(std::string &out, std::string_view utf8);
// {"id": "7", "name": "...", "status": "0"} (all three values are strings)
void appendRecord(std::string &out, const CatalogueRecord &record);
std::string record(const CatalogueRecord &record);
std::string recordArray(const std::vector<CatalogueRecord> &records);
// {"error": "..."}
std::string error(std::string_view sentence);

} // namespace JsonText
