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

} // namespace ReportSchema
