/*
 * Holds the SQL that adds the organisation's tables and columns to a database that already has
 * app_user, report and catalogue_record. `sql` comes first; then the account script for the
 * database in use fills the new worker table, and `revisionSql` adds a column to org_state, which
 * `sql` creates. In these columns 0 stands for no worker or no section: a report whose section
 * name matches no catalogue record keeps 0, and where several match, the lowest id is taken.
 */
#include "org/OrgSchema.h"

namespace OrgSchema {

// Ids are counted in org_state and never given twice: reports keep the ids of
// the workers and under-sections they name. Nothing here is ever deleted;
// `hidden` takes a record out of the lists.
const std::string_view sql = R"SQL(
CREATE TABLE org_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    last_worker_id BIGINT NOT NULL,
    last_under_section_id BIGINT NOT NULL,
    last_corrective_action_id BIGINT NOT NULL
);
INSERT INTO org_state (id, last_worker_id, last_under_section_id, last_corrective_action_id) VALUES (1, 0, 0, 0);
CREATE TABLE worker (
    id BIGINT PRIMARY KEY,
    name TEXT NOT NULL,
    surname TEXT NOT NULL,
    position TEXT NOT NULL,
    phone TEXT NOT NULL,
    mail TEXT NOT NULL,
    section_id BIGINT NOT NULL DEFAULT 0,
    under_section_id BIGINT NOT NULL DEFAULT 0,
    hidden INTEGER NOT NULL DEFAULT 0 CHECK (hidden IN (0, 1)),
    search_text TEXT NOT NULL DEFAULT ''
);
CREATE INDEX worker_mail ON worker (mail);
CREATE TABLE under_section (
    id BIGINT PRIMARY KEY,
    name TEXT NOT NULL,
    section_id BIGINT NOT NULL,
    hidden INTEGER NOT NULL DEFAULT 0 CHECK (hidden IN (0, 1))
);
CREATE TABLE corrective_action (
    id BIGINT PRIMARY KEY,
    name TEXT NOT NULL,
    hidden INTEGER NOT NULL DEFAULT 0 CHECK (hidden IN (0, 1))
);
ALTER TABLE app_user ADD COLUMN worker_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE app_user ADD COLUMN vision TEXT NOT NULL DEFAULT 'own';
UPDATE app_user SET vision = 'all' WHERE status = 1;
ALTER TABLE report ADD COLUMN section_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE report ADD COLUMN area_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE report ADD COLUMN person_ids TEXT NOT NULL DEFAULT '[]';
ALTER TABLE report ADD COLUMN sender_worker_id BIGINT NOT NULL DEFAULT 0;
ALTER TABLE report ADD COLUMN accepted_by_worker_id BIGINT NOT NULL DEFAULT 0;
UPDATE report SET section_id = COALESCE((SELECT MIN(c.id) FROM catalogue_record c
    WHERE c.catalogue = 'section' AND c.name = report.section), 0);
CREATE INDEX report_section_ref ON report (section_id, id);
)SQL";

// Every existing account gets a worker with its own id (the worker ids start
// after them), its name the address's part before "@".
#define NCR_ACCOUNT_WORKERS(POSITION)                                                                                  \
    "INSERT INTO worker (id, name, surname, position, phone, mail) SELECT id, CASE WHEN " POSITION " > 1 THEN "        \
    "substr(mail, 1, " POSITION " - 1) ELSE mail END, '', '', '', mail FROM app_user;\n"                               \
    "UPDATE app_user SET worker_id = id;\n"                                                                            \
    "UPDATE org_state SET last_worker_id = (SELECT COALESCE(MAX(id), 0) FROM worker) WHERE id = 1;\n"                  \
    "UPDATE report SET sender_worker_id = sender_user_id WHERE sender_user_id IN (SELECT id FROM worker);\n"           \
    "UPDATE report SET accepted_by_worker_id = accepted_by_user_id WHERE accepted_by_user_id IN (SELECT id FROM "      \
    "worker);\n"

// SQLite and PostgreSQL differ only in the function that finds the "@"; both count from 1 and give
// 0 when it is absent. With "@" at position 4 the name is the first 3 characters; at 0 or 1 the
// whole address is used, so no name becomes empty for want of a local part. The workers must be
// inserted first, since the later statements take the highest id from that table and link only
// reports whose user has a worker there.
const std::string_view sqliteSql = NCR_ACCOUNT_WORKERS("instr(mail, '@')");
const std::string_view postgresSql = NCR_ACCOUNT_WORKERS("strpos(mail, '@')");

#undef NCR_ACCOUNT_WORKERS

// The default is required: org_state already has its one row, and a NOT NULL column cannot be
// added to it without a value.
const std::string_view revisionSql = R"SQL(
ALTER TABLE org_state ADD COLUMN worker_revision BIGINT NOT NULL DEFAULT 0;
)SQL";

} // namespace OrgSchema
