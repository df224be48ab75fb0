#pragma once

#include <string_view>

// The organisation's tables: workers, under-sections, kinds of corrective
// action; the accounts' worker and vision; the reports' catalogue ids and the
// workers they name. An older database is brought along: every account gets
// a worker of its own (named after its address until someone edits it), and
// reports keep the names they were filed with.
namespace OrgSchema {

extern const std::string_view sql;
extern const std::string_view sqliteSql;
extern const std::string_view postgresSql;
// Version 8: a revision of what the workers' list shows, moved on by every
// change of a worker or an under-section, so servers know when the list they
// hold is stale.
extern const std::string_view revisionSql;

} // namespace OrgSchema
