#include "auth/AuthSchema.h"

namespace AuthSchema {

// auth_state counts user ids so an id is never given twice: reports name
// their sender and signers by id, and a removed user's id must not pass to a
// newcomer. Sessions are keyed by the SHA-256 of their token; the token itself
// is never stored.
const std::string_view sql = R"SQL(
CREATE TABLE auth_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    last_user_id BIGINT NOT NULL
);
INSERT INTO auth_state (id, last_user_id) VALUES (1, 0);
CREATE TABLE app_user (
    id BIGINT PRIMARY KEY,
    mail TEXT NOT NULL UNIQUE,
    digest TEXT NOT NULL,
    status INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    changed_at BIGINT NOT NULL,
    disabled INTEGER NOT NULL DEFAULT 0 CHECK (disabled IN (0, 1))
);
CREATE TABLE auth_session (
    token_digest TEXT PRIMARY KEY,
    user_id BIGINT NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    last_seen_at BIGINT NOT NULL
);
CREATE INDEX auth_session_user ON auth_session (user_id);
CREATE INDEX auth_session_last_seen ON auth_session (last_seen_at);
)SQL";

} // namespace AuthSchema
