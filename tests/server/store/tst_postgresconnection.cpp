// One PostgreSQL connection on a throw-away database of the test cluster
// (NCR_TEST_PG_URL): each statement text is prepared once per session, and a
// failing statement, a schema change or a session that lost its statements
// leaves the connection usable.
#include "store/PostgresConnection.h"
#include "store/StoreError.h"
#include "support/PgTestDatabase.h"

#include <QTest>

#include <memory>

namespace {

const char *const kSum = "SELECT $1::bigint + 1";

// How often the session holds `sql` prepared, and how often it was run.
std::pair<std::string, std::string> preparedUses(PostgresConnection &c, std::string_view sql)
{
    const auto rows = c.query("SELECT COUNT(*), COALESCE(SUM(generic_plans + custom_plans), 0) "
                              "FROM pg_prepared_statements WHERE statement = $1",
        { sql });
    return { rows.at(0).at(0), rows.at(0).at(1) };
}

} // namespace

class TestPostgresConnection : public QObject
{
    Q_OBJECT

    PgTestDatabase m_database;
    std::unique_ptr<PostgresConnection> m_connection;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("NCR_TEST_PG_URL"))
            QSKIP("NCR_TEST_PG_URL is not set (scripts/pg-test-cluster.sh)");
        QVERIFY2(m_database.create(), qPrintable(m_database.errorString()));
    }

    void init() { m_connection = std::make_unique<PostgresConnection>(m_database.url().toStdString()); }

    void sameStatement_preparedOnceAndRunWithEachCallsValues()
    {
        PostgresConnection &c = *m_connection;
        QCOMPARE(c.query(kSum, { std::int64_t { 41 } }).at(0).at(0), "42");
        QCOMPARE(c.query(kSum, { std::int64_t { -8 } }).at(0).at(0), "-7");
        QCOMPARE(preparedUses(c, kSum), std::make_pair(std::string("1"), std::string("2")));
        // Text parameters stay values, never SQL.
        const std::string_view quote = "x'); DROP TABLE pg_class; --";
        QCOMPARE(c.query("SELECT $1::text", { quote }).at(0).at(0), std::string(quote));
        // Another session prepares its own.
        PostgresConnection other(m_database.url().toStdString());
        QCOMPARE(preparedUses(other, kSum), std::make_pair(std::string("0"), std::string("0")));
    }

    void failingStatements_leaveTheConnectionUsable()
    {
        PostgresConnection &c = *m_connection;
        // Not preparable: nothing is kept for it.
        QVERIFY_THROWS_EXCEPTION(StoreError, c.query("SELECT * FROM no_such_table", {}));
        QCOMPARE(preparedUses(c, "SELECT * FROM no_such_table").first, "0");
        // Prepared, failing when run with these values, fine with others.
        const char *const divide = "SELECT 10 / $1::int";
        QVERIFY_THROWS_EXCEPTION(StoreError, c.query(divide, { std::int64_t { 0 } }));
        QCOMPARE(c.query(divide, { std::int64_t { 5 } }).at(0).at(0), "2");
        // Failing inside a transaction: usable again once recovered.
        c.beginWrite();
        QVERIFY_THROWS_EXCEPTION(StoreError, c.query(divide, { std::int64_t { 0 } }));
        QVERIFY_THROWS_EXCEPTION(StoreError, c.query(kSum, { std::int64_t { 1 } }));
        c.recover();
        QCOMPARE(c.query(kSum, { std::int64_t { 1 } }).at(0).at(0), "2");
        QCOMPARE(c.query(divide, { std::int64_t { 2 } }).at(0).at(0), "5");
        QCOMPARE(preparedUses(c, divide).first, "1");
    }

    void schemaChange_statementPreparedAnew()
    {
        PostgresConnection &c = *m_connection;
        c.exec("DROP TABLE IF EXISTS shape; CREATE TABLE shape (a int); INSERT INTO shape VALUES (1)");
        const char *const all = "SELECT * FROM shape";
        QCOMPARE(c.query(all, {}).at(0).size(), 1u);
        // Between transactions the changed statement runs at once with the new columns.
        c.exec("ALTER TABLE shape ADD COLUMN b text DEFAULT 'x'");
        QCOMPARE(c.query(all, {}).at(0), (SqlConnection::Row { "1", "x" }));
        // Inside a transaction it fails that once; the next attempt prepares it anew.
        c.beginWrite();
        c.exec("ALTER TABLE shape ADD COLUMN c int DEFAULT 3");
        QVERIFY_THROWS_EXCEPTION(StoreError, c.query(all, {}));
        c.recover();
        QCOMPARE(c.query(all, {}).at(0), (SqlConnection::Row { "1", "x" }));
        c.exec("ALTER TABLE shape ADD COLUMN c int DEFAULT 3");
        QCOMPARE(c.query(all, {}).at(0), (SqlConnection::Row { "1", "x", "3" }));
        // The replaced statements are gone from the session, not piled up.
        QCOMPARE(preparedUses(c, all).first, "1");
    }

    void lostStatements_preparedAgain()
    {
        PostgresConnection &c = *m_connection;
        QCOMPARE(c.query(kSum, { std::int64_t { 1 } }).at(0).at(0), "2");
        c.exec("DEALLOCATE ALL");
        QCOMPARE(c.query(kSum, { std::int64_t { 2 } }).at(0).at(0), "3");
        QCOMPARE(preparedUses(c, kSum).first, "1");
    }

    void manyTexts_onlyTheRecentStayPrepared()
    {
        PostgresConnection &c = *m_connection;
        const std::size_t texts = PostgresConnection::kPreparedLimit + 20;
        for (std::size_t i = 0; i < texts; ++i)
            QCOMPARE(c.query("SELECT " + std::to_string(i), {}).at(0).at(0), std::to_string(i));
        QCOMPARE(c.preparedCount(), PostgresConnection::kPreparedLimit);
        const auto rows = c.query("SELECT COUNT(*) FROM pg_prepared_statements", {});
        QCOMPARE(rows.at(0).at(0), std::to_string(PostgresConnection::kPreparedLimit));
        // The most recent are still there, the oldest were let go and come back when used.
        QCOMPARE(preparedUses(c, "SELECT " + std::to_string(texts - 1)).first, "1");
        QCOMPARE(preparedUses(c, "SELECT 0").first, "0");
        QCOMPARE(c.query("SELECT 0", {}).at(0).at(0), "0");
    }
};

QTEST_GUILESS_MAIN(TestPostgresConnection)
#include "tst_postgresconnection.moc"
