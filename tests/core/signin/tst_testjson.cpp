/*
 * Tests signing in against a JSON user directory on disk. TestJson::loginPage looks for an entry
 * with the given mail and password and returns its status, or 3 if none fits, and
 * LoginScreenController turns that into a route once the form is valid. The directory path is an
 * AppSettings override shared by the tests, so a test that points it elsewhere puts it back, while
 * init() rewrites the file itself. Broken files and entries are checked by the warning they log as
 * well as by the result.
 */
#include "core/settings/AppSettings.h"
#include "core/signin/LoginScreenController.h"
#include "core/signin/PasswordHash.h"
#include "core/signin/TestJson.h"
#include "core/signin/TestUserModel.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
Q_DECLARE_METATYPE(LoginScreenController::Route)

namespace {
// A form handle that answers as told and records what was asked.
class FakeFormKey final : public FormKey
{
public:
    explicit FakeFormKey(bool valid)
        : m_valid(valid)
    {
    }
    bool validate() override
    {
        ++validated;
        return m_valid;
    }
    // Storing the count instead of a flag also records the order: 1 means that save() ran after
    // one validation, 0 that it ran before it or not at all.
    void save() override { saved = validated; }
    int validated = 0;
    int saved = 0; // the validation count when save ran

private:
    bool m_valid;
};

// Gives an invalid QVariant for an empty optional, so "no status" stays apart from status 0 in the
// tables.
QVariant statusVariant(std::optional<int> s)
{
    return s ? QVariant(*s) : QVariant();
}
} // namespace

class TestTestJson : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Filled once in initTestCase() and reused by every test, because argon2id is slow and
    // memory-hungry by design; the m=19456 checked there is in KiB.
    QString adminHash, userHash, otherHash;
    QString dirPath;

    // Replaces the whole file. The QFile closes when it goes out of scope, so the bytes are on
    // hand for the lookup that follows the call.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeEntries(const QJsonArray &entries) { writeFile(dirPath, QJsonDocument(entries).toJson()); }
    // An undefined status leaves the key out, while a null one is written as null. The directory
    // needs both forms, for the nostatus and nullstatus users.
    QJsonObject entry(const QString &mail, const QString &hash, const QJsonValue &status)
    {
        QJsonObject o{{u"mail"_s, mail}, {u"password"_s, hash}};
        if (!status.isUndefined())
            o.insert(u"status"_s, status);
        return o;
    }

private Q_SLOTS:
    void initTestCase()
    {
        adminHash = PasswordHash::hash(u"Admin123!"_s);
        userHash = PasswordHash::hash(u"User1234!"_s);
        otherHash = PasswordHash::hash(u"Other123!"_s);
        QVERIFY(adminHash.startsWith(u"$argon2id$v=19$m=19456,t=2,p=1$"_s));
        // Two hashes of one password differ, so a password can only be verified with the salt
        // stored in its hash, not by hashing it again and comparing texts.
        QVERIFY(adminHash != PasswordHash::hash(u"Admin123!"_s)); // fresh salt every time
        dirPath = env.path(u"users.json"_s);
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, dirPath);
    }

    void init()
    {
        writeEntries({
            entry(u"admin@plant.az"_s, adminHash, 1),
            entry(u"user@plant.az"_s, userHash, 0),
            entry(u"dup@plant.az"_s, otherHash, 1),
            entry(u"dup@plant.az"_s, userHash, 0),
            entry(u"two@plant.az"_s, userHash, 2),
            entry(u"nostatus@plant.az"_s, userHash, QJsonValue(QJsonValue::Undefined)),
            entry(u"nullstatus@plant.az"_s, userHash, QJsonValue(QJsonValue::Null)),
            QJsonObject{{u"password"_s, adminHash}, {u"status"_s, 1}},
            QJsonObject{{u"mail"_s, u"nopass@plant.az"_s}, {u"status"_s, 1}},
        });
    }

    void userModelJson()
    {
        const auto full = TestUserModel::fromJson(
            QJsonObject{{u"mail"_s, u"a@b.c"_s}, {u"password"_s, u"h"_s}, {u"status"_s, 1}});
        QCOMPARE(full.mail, u"a@b.c"_s);
        QCOMPARE(full.status, 1);
        QCOMPARE(TestUserModel::fromJson(full.toJson()), full);
        const auto empty = TestUserModel::fromJson(QJsonObject{});
        // Missing keys become empty optionals, and toJson() writes all three back as null instead
        // of leaving them out.
        QVERIFY(!empty.mail && !empty.password && !empty.status);
        QCOMPARE(empty.toJson(), (QJsonObject{{u"mail"_s, QJsonValue::Null},
                                              {u"password"_s, QJsonValue::Null},
                                              {u"status"_s, QJsonValue::Null}}));
        QString problem;
        // A value of the wrong type is dropped and described in problem; neither 5 nor the text
        // "1" is converted.
        const auto wrong = TestUserModel::fromJson(QJsonObject{{u"mail"_s, 5}, {u"status"_s, u"1"_s}}, &problem);
        QVERIFY(!wrong.mail && !wrong.status);
        QVERIFY(!problem.isEmpty());
        // Cleared so that the next check cannot pass on the text of the call before.
        problem.clear();
        QVERIFY(!TestUserModel::fromJson(QJsonObject{{u"status"_s, 1.5}}, &problem).status);
        QVERIFY(!problem.isEmpty());
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // Status 3 means that no entry fits the mail and password. An invalid QVariant means that
        // an entry did fit but has no status; both lead to the login page.
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<LoginScreenController::Route>("route");
        using R = LoginScreenController::Route;
        QTest::newRow("administrator") << u"admin@plant.az"_s << u"Admin123!"_s << QVariant(1) << R::AdminPage;
        QTest::newRow("ordinary user") << u"user@plant.az"_s << u"User1234!"_s << QVariant(0) << R::UserPage;
        QTest::newRow("wrong password") << u"admin@plant.az"_s << u"User1234!"_s << QVariant(3) << R::LoginPage;
        QTest::newRow("unknown address") << u"nobody@plant.az"_s << u"Admin123!"_s << QVariant(3) << R::LoginPage;
        QTest::newRow("other letter case") << u"Admin@plant.az"_s << u"Admin123!"_s << QVariant(3) << R::LoginPage;
        QTest::newRow("trailing space") << u"admin@plant.az "_s << u"Admin123!"_s << QVariant(3) << R::LoginPage;
        QTest::newRow("password case") << u"admin@plant.az"_s << u"admin123!"_s << QVariant(3) << R::LoginPage;
        // Both entries for this address count: the lookup goes on past a hash that does not
        // verify, so Other123! gives the first entry's status 1 and User1234! the second's 0.
        QTest::newRow("duplicate, first verifies") << u"dup@plant.az"_s << u"Other123!"_s << QVariant(1) << R::AdminPage;
        QTest::newRow("duplicate, second verifies") << u"dup@plant.az"_s << u"User1234!"_s << QVariant(0) << R::UserPage;
        QTest::newRow("status 2") << u"two@plant.az"_s << u"User1234!"_s << QVariant(2) << R::LoginPage;
        QTest::newRow("no status key") << u"nostatus@plant.az"_s << u"User1234!"_s << QVariant() << R::LoginPage;
        QTest::newRow("null status") << u"nullstatus@plant.az"_s << u"User1234!"_s << QVariant() << R::LoginPage;
        // An entry without a password cannot be matched, not even by an empty one.
        QTest::newRow("no password key") << u"nopass@plant.az"_s << QString() << QVariant(3) << R::LoginPage;
        // The 9995 letters and the 5 characters of "@b.cd" make 10000. This row and the next show
        // that very long input simply fails to match.
        QTest::newRow("10000-character address") << (QString(9995, u'a') + u"@b.cd"_s) << u"Admin123!"_s << QVariant(3)
                                                 << R::LoginPage;
        QTest::newRow("10000-character password") << u"admin@plant.az"_s << (u"Ab1!"_s + QString(9996, u'x'))
                                                  << QVariant(3) << R::LoginPage;
    }
    void lookup()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QVariant, status);
        QFETCH(LoginScreenController::Route, route);
        QCOMPARE(statusVariant(TestJson::loginPage(email, password)), status);

        // The same attempt goes through the controller, whose overload without a callback returns
        // the route directly. Both counters at 1 show that the form was validated once and saved
        // after that.
        FakeFormKey valid(true);
        QCOMPARE(LoginScreenController().loginScreenController(email, password, valid), route);
        QCOMPARE(valid.validated, 1);
        QCOMPARE(valid.saved, 1);
    }

    void invalidFormStopsBeforeLookup()
    {
        // A lookup would warn about the missing directory; an invalid form must not get there.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, env.path(u"absent.json"_s));
        FakeFormKey invalid(false);
        QCOMPARE(LoginScreenController().loginScreenController(u"admin@plant.az"_s, u"Admin123!"_s, invalid),
                 LoginScreenController::Route::Stay);
        QCOMPARE(invalid.validated, 1);
        QCOMPARE(invalid.saved, 0);
        // init() restores the file but not the path, so the override has to be put back here for
        // the tests that follow.
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, dirPath);
    }

    // Only 1 and 0 have a page of their own; every other value tried here, and no status at all,
    // falls back to the login page.
    void routeByStatus()
    {
        using R = LoginScreenController::Route;
        QCOMPARE(LoginScreenController::routeFor(1), R::AdminPage);
        QCOMPARE(LoginScreenController::routeFor(0), R::UserPage);
        QCOMPARE(LoginScreenController::routeFor(3), R::LoginPage);
        QCOMPARE(LoginScreenController::routeFor(-1), R::LoginPage);
        QCOMPARE(LoginScreenController::routeFor(std::nullopt), R::LoginPage);
    }

    // The same mail and password give 1, then 0 after the file is rewritten, then 3 once it is
    // gone, so nothing read earlier may be kept between attempts.
    void directoryIsReadAtEveryAttempt()
    {
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 1);
        writeEntries({entry(u"admin@plant.az"_s, adminHash, 0)});
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 0);
        QFile::remove(dirPath);
        // The expected warning has to be announced before the call that logs it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"user directory .*users\\.json.* does not exist"_s));
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 3);
    }

    // Broken directories never crash and never let anyone in: the attempt
    // fails like a wrong password and one line names the file and the problem.
    void brokenDirectory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");
        QTest::newRow("empty file") << QByteArray() << u"not valid JSON"_s;
        QTest::newRow("not JSON") << QByteArray("mail=admin@plant.az") << u"not valid JSON"_s;
        QTest::newRow("cut short") << QByteArray("[{\"mail\": \"admin@plant.az\", ") << u"not valid JSON"_s;
        QTest::newRow("object, not array") << QByteArray("{\"mail\": \"admin@plant.az\"}") << u"not a JSON array"_s;
        QTest::newRow("array of texts") << QByteArray("[\"admin@plant.az\"]") << u"entry 1 skipped: not a JSON object"_s;
        // HASH is replaced by the administrator's real hash before the file is written, so the
        // status is the only thing wrong with this entry.
        QTest::newRow("status as text") << QByteArray("[{\"mail\": \"admin@plant.az\", \"password\": \"HASH\", \"status\": \"1\"}]")
                                        << u"entry 1 skipped: \"status\" is not an integer"_s;
        QTest::newRow("mail as number") << QByteArray("[{\"mail\": 7, \"password\": \"HASH\", \"status\": 1}]")
                                        << u"entry 1 skipped: \"mail\" is not a string"_s;
        // The stored text equals the typed password, yet the entry is skipped: a password is
        // accepted only through a hash, never by comparing plain text.
        QTest::newRow("password in clear")
            << QByteArray("[{\"mail\": \"admin@plant.az\", \"password\": \"Admin123!\", \"status\": 1}]")
            << u"entry 1 skipped: the password hash is not in a known format"_s;
        QTest::newRow("bcrypt hash")
            << QByteArray("[{\"mail\": \"admin@plant.az\", \"password\": "
                          "\"$2b$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy\", \"status\": 1}]")
            << u"not in a known format"_s;
        // The prefix and parameters are those of argon2id, but the text stops after one more
        // field, so it is reported as malformed and not as an unknown format.
        QTest::newRow("damaged argon2id")
            << QByteArray("[{\"mail\": \"admin@plant.az\", \"password\": \"$argon2id$v=19$m=19456,t=2,p=1$c2FsdA\", "
                          "\"status\": 1}]")
            << u"entry 1 skipped: the password hash is malformed"_s;
    }
    void brokenDirectory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        bytes.replace("HASH", adminHash.toLatin1());
        writeFile(dirPath, bytes);
        // The pattern ties the file's path and the reason to one message. Both are escaped because
        // they contain dots and other characters with a meaning in a regular expression.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^user directory "_s
                                                              + QRegularExpression::escape(dirPath) + u".*"_s
                                                              + QRegularExpression::escape(logged)));
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 3);
        FakeFormKey valid(true);
        // An announced message is used up by the first one that matches, and the controller reads
        // the file again, so the second attempt needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
        QCOMPARE(LoginScreenController().loginScreenController(u"admin@plant.az"_s, u"Admin123!"_s, valid),
                 LoginScreenController::Route::LoginPage);
    }

    void brokenEntryDoesNotBlockOthers()
    {
        // Entries are counted from 1, so the bare number 42 is the one named in the warning. The
        // valid entry after it must still sign the administrator in with status 1.
        writeFile(dirPath, "[42, {\"mail\": \"admin@plant.az\", \"password\": \"" + adminHash.toLatin1()
                               + "\", \"status\": 1}]");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"entry 1 skipped"_s));
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 1);
    }

    void directoryPathIsAFolder()
    {
        // A folder does exist at this path, so the warning must say that it cannot be read, in
        // contrast to the message for a missing file.
        const QString folder = env.path(u"users-folder"_s);
        QVERIFY(QDir().mkpath(folder));
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, folder);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"users-folder.* cannot be read"_s));
        QCOMPARE(TestJson::loginPage(u"admin@plant.az"_s, u"Admin123!"_s), 3);
        // Later tests need the path of the real file again.
        AppSettings::instance().setOverride(AppSettings::Key::UserDirectoryPath, dirPath);
    }
};

QTEST_GUILESS_MAIN(TestTestJson)
#include "tst_testjson.moc"
