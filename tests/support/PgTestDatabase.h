#pragma once

#include <QString>

// A throw-away PostgreSQL database on the test cluster named by
// NCR_TEST_PG_URL (scripts/pg-test-cluster.sh), dropped when this goes.
class PgTestDatabase final
{
public:
    PgTestDatabase() = default;
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    // Creates the database; false when NCR_TEST_PG_URL is not set or psql failed (errorString()).
    bool create();
    QString url() const { return m_url; }
    QString errorString() const { return m_error; }

    // Runs one statement with psql against `url`; its output (or error) in `output`.
    static bool psql(const QString &url, const QString &sql, QString *output = nullptr);

private:
    QString m_adminUrl;
    QString m_name;
    QString m_url;
    QString m_error;
};
