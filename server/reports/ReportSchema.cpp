#include "reports/ReportSchema.h"

namespace ReportSchema {

// report_chain holds the counters (ids of reports and photos, the sequence of
// the history) and the hash of the newest history row in one row: every write
// takes that row's lock first, so several servers on one PostgreSQL database
// append to one gapless chain.
const std::string_view sql = R"SQL(
CREATE TABLE report_chain (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    last_report_id BIGINT NOT NULL,
    last_photo_id BIGINT NOT NULL,
    last_seq BIGINT NOT NULL,
    last_hash TEXT NOT NULL
);
INSERT INTO report_chain (id, last_report_id, last_photo_id, last_seq, last_hash)
    VALUES (1, 0, 0, 0, '0000000000000000000000000000000000000000000000000000000000000000');
CREATE TABLE report (
    id BIGINT PRIMARY KEY,
    version BIGINT NOT NULL,
    state INTEGER NOT NULL CHECK (state BETWEEN 1 AND 6),
    sender_user_id BIGINT NOT NULL,
    sender_name TEXT NOT NULL,
    idempotency_key TEXT NOT NULL,
    sent_at BIGINT NOT NULL,
    accept_deadline BIGINT NOT NULL,
    accepted_by_user_id BIGINT NOT NULL,
    accepted_by_name TEXT NOT NULL,
    accepted_at BIGINT NOT NULL,
    timer_fixed INTEGER NOT NULL,
    form_date TEXT NOT NULL,
    initiator TEXT NOT NULL,
    persons TEXT NOT NULL,
    raised_to TEXT NOT NULL,
    applies_to TEXT NOT NULL,
    section TEXT NOT NULL,
    area TEXT NOT NULL,
    title TEXT NOT NULL,
    finding_type TEXT NOT NULL,
    description TEXT NOT NULL,
    standard_clause TEXT NOT NULL,
    rca_required INTEGER NOT NULL,
    office TEXT NOT NULL,
    search_text TEXT NOT NULL
);
CREATE UNIQUE INDEX report_idempotency ON report (sender_user_id, idempotency_key) WHERE idempotency_key <> '';
CREATE INDEX report_state_id ON report (state, id);
CREATE INDEX report_sender_id ON report (sender_user_id, id);
CREATE INDEX report_section_id ON report (section, id);
CREATE TABLE report_photo (
    id BIGINT PRIMARY KEY,
    report_id BIGINT NOT NULL REFERENCES report (id),
    position INTEGER NOT NULL,
    sha256 TEXT NOT NULL,
    content_type TEXT NOT NULL,
    bytes BIGINT NOT NULL
);
CREATE INDEX report_photo_report ON report_photo (report_id, position);
CREATE TABLE report_history (
    seq BIGINT PRIMARY KEY,
    report_id BIGINT NOT NULL REFERENCES report (id),
    at BIGINT NOT NULL,
    actor_user_id BIGINT NOT NULL,
    actor_name TEXT NOT NULL,
    action TEXT NOT NULL,
    from_state INTEGER NOT NULL,
    to_state INTEGER NOT NULL,
    changed_fields TEXT NOT NULL,
    comment TEXT NOT NULL,
    signature_meaning TEXT NOT NULL,
    prev_hash TEXT NOT NULL,
    hash TEXT NOT NULL
);
CREATE INDEX report_history_report ON report_history (report_id, seq);
)SQL";

const std::string_view sqliteSql = R"SQL(
CREATE VIRTUAL TABLE report_search USING fts5 (search_text, tokenize = 'unicode61 remove_diacritics 0');
CREATE TRIGGER report_history_no_update BEFORE UPDATE ON report_history
BEGIN SELECT RAISE(ABORT, 'report_history is append-only'); END;
CREATE TRIGGER report_history_no_delete BEFORE DELETE ON report_history
BEGIN SELECT RAISE(ABORT, 'report_history is append-only'); END;
)SQL";

const std::string_view postgresSql = R"SQL(
ALTER TABLE report ADD COLUMN search_vector tsvector GENERATED ALWAYS AS (to_tsvector('simple', search_text)) STORED;
CREATE INDEX report_search_vector ON report USING GIN (search_vector);
CREATE FUNCTION report_history_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN RAISE EXCEPTION 'report_history is append-only'; END $$;
CREATE TRIGGER report_history_no_change BEFORE UPDATE OR DELETE ON report_history
    FOR EACH ROW EXECUTE FUNCTION report_history_append_only();
CREATE TRIGGER report_history_no_truncate BEFORE TRUNCATE ON report_history
    FOR EACH STATEMENT EXECUTE FUNCTION report_history_append_only();
)SQL";

// Migration 4: what the office's aggregates read through indexes. The cause,
// its name and the corrective action's due date get columns of their own next
// to the section (kept in step with every office edit); report_stay holds one
// row per stay of a report in a workflow state (written with the history row
// that begins it and closed by the one that moves the report on; an open stay
// has left_at = 0). A stay's month is that of its beginning in the plant's
// zone at the offset kept in report_stay_zone; the server re-months the stays
// when its zone's offset differs.
const std::string_view analysisSql = R"SQL(
ALTER TABLE report ADD COLUMN cause_id TEXT NOT NULL DEFAULT '';
ALTER TABLE report ADD COLUMN cause_name TEXT NOT NULL DEFAULT '';
ALTER TABLE report ADD COLUMN action_due_date TEXT NOT NULL DEFAULT '';
CREATE TABLE report_stay_zone (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    offset_seconds BIGINT NOT NULL
);
INSERT INTO report_stay_zone (id, offset_seconds) VALUES (1, 0);
CREATE TABLE report_stay (
    seq BIGINT PRIMARY KEY,
    report_id BIGINT NOT NULL REFERENCES report (id),
    state INTEGER NOT NULL,
    entered_at BIGINT NOT NULL,
    left_at BIGINT NOT NULL,
    length_ms BIGINT NOT NULL,
    month TEXT NOT NULL
);
)SQL";

// The fill of existing rows (the JSON and the month differ by dialect), then
// the indexes, built once over the filled tables.
#define NCR_ANALYSIS_INDEXES                                                                                           \
    "CREATE INDEX report_cause_state_sent ON report (cause_id, state, sent_at, cause_name);\n"                         \
    "CREATE INDEX report_section_state_sent ON report (section, state, sent_at);\n"                                    \
    "CREATE INDEX report_stay_open ON report_stay (report_id) WHERE left_at = 0;\n"                                    \
    "CREATE INDEX report_id_due ON report (id, action_due_date);\n"                                                    \
    "CREATE INDEX report_stay_ended ON report_stay (month, state, length_ms, entered_at, left_at) WHERE left_at > "    \
    "0;\n"                                                                                                             \
    "CREATE INDEX report_stay_state_month ON report_stay (state, month, entered_at, report_id);\n"

#define NCR_ANALYSIS_STAYS(MONTH)                                                                                      \
    "INSERT INTO report_stay (seq, report_id, state, entered_at, left_at, length_ms, month)\n"                         \
    "SELECT seq, report_id, to_state, at, COALESCE(next_at, 0), COALESCE(next_at - at, 0), " MONTH "\n"                \
    "FROM (SELECT seq, report_id, to_state, at, LEAD(at) OVER (PARTITION BY report_id ORDER BY seq) AS next_at\n"      \
    "      FROM report_history WHERE from_state <> to_state) moves;\n"

const std::string_view analysisSqliteSql
    = "UPDATE report SET cause_id = COALESCE(json_extract(office, '$.causeId'), ''),\n"
      "    cause_name = COALESCE(json_extract(office, '$.causeName'), ''),\n"
      "    action_due_date = COALESCE(json_extract(office, '$.actionDueDate'), '');\n" NCR_ANALYSIS_STAYS(
          "strftime('%Y-%m', at / 1000, 'unixepoch')") NCR_ANALYSIS_INDEXES;

const std::string_view analysisPostgresSql
    = "UPDATE report SET cause_id = COALESCE((office::jsonb)->>'causeId', ''),\n"
      "    cause_name = COALESCE((office::jsonb)->>'causeName', ''),\n"
      "    action_due_date = COALESCE((office::jsonb)->>'actionDueDate', '');\n" NCR_ANALYSIS_STAYS(
          "to_char(to_timestamp(at / 1000) AT TIME ZONE 'UTC', 'YYYY-MM')") NCR_ANALYSIS_INDEXES;

#undef NCR_ANALYSIS_STAYS
#undef NCR_ANALYSIS_INDEXES

const std::string_view keyedHistorySql = R"SQL(
ALTER TABLE report_history ADD COLUMN chain_version INTEGER NOT NULL DEFAULT 1;
ALTER TABLE report_history ADD COLUMN content_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE report_history ADD COLUMN content_digest TEXT NOT NULL DEFAULT '';
ALTER TABLE report_history ADD COLUMN signed_digest TEXT NOT NULL DEFAULT '';
ALTER TABLE report_history ADD COLUMN signature_statement TEXT NOT NULL DEFAULT '';
ALTER TABLE report_chain ADD COLUMN key_id TEXT NOT NULL DEFAULT '';
ALTER TABLE report_chain ADD COLUMN legacy_seq BIGINT NOT NULL DEFAULT 0;
ALTER TABLE report_chain ADD COLUMN legacy_seal TEXT NOT NULL DEFAULT '';
)SQL";

} // namespace ReportSchema
