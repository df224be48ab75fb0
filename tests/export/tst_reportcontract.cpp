// The contract between the server and the client's readers of a report. A
// report filed with a distinct value in every field is taken through the
// workflow by the real report routes (SQLite, and PostgreSQL when
// NCR_TEST_PG_URL is set) at fixed times; the client then reads the server's
// answers as the screens and the export do: the inbox card of the list, the
// report of the detail page and the form's texts of the export. Every field
// must come out where it belongs; the expectations are written out here.
#include "ReportTestServer.h"
#include "core/inbox/TestMesaj.h"
#include "core/reports/ReportData.h"
#include "export/ReportForm.h"
#include "support/PgTestDatabase.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <memory>

namespace {
// A fixed offset of 14400 seconds, so the export's times do not depend on the machine's zone:
// 06:00 UTC reads as 10:00.
const QTimeZone Baku(4 * 3600);

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The text must end in Z; without it Qt would take the time as local and the clock would shift
// with the machine's zone.
qint64 at(const char *utc)
{
    return QDateTime::fromString(QLatin1String(utc), Qt::ISODate).toMSecsSinceEpoch();
}

// Flattens three levels of "may be absent". A missing list gives no names, while a missing person
// or name gives "<absent>", so the count and the positions stay visible: a name followed by a null
// becomes that name and "<absent>".
QStringList names(const std::optional<QList<std::optional<TestMesajKimler>>> &kimler)
{
    QStringList out;
    for (const auto &k : kimler.value_or(QList<std::optional<TestMesajKimler>> {}))
        out << (k && k->ad ? *k->ad : QStringLiteral("<absent>"));
    return out;
}
} // namespace

// The workflow runs once per database in initTestCase, which keeps the server's JSON answers. The
// test slots only read those answers, so they do not depend on each other's order. The global data
// rows make Qt Test run each slot once for SQLite and once for PostgreSQL.
class TestReportContract : public QObject
{
    Q_OBJECT

    struct Backend
    {
        // Declared before the server and therefore destroyed after it, so the folder with its
        // database and photos outlasts the server using them.
        QTemporaryDir dir;
        // Null means this database was not available, and init() then skips the slot.
        std::unique_ptr<ReportTestServer> server;
        int id = 0;
        // Kept as raw JSON so that each test runs the client's own parsing on it.
        QJsonObject detailJson;
        QJsonObject listItem;
    };
    TestEnv m_env;
    // The server asks for the time through a callback; atomic, so it may do that from another
    // thread while the test sets the next moment.
    std::atomic<qint64> m_clock { 0 };
    Backend m_sqlite;
    Backend m_postgres;
    PgTestDatabase m_pg;

    // Picks the backend by the current global row. No such row is set while initTestCase runs, so
    // that one names its backends directly.
    Backend &backend()
    {
        QFETCH_GLOBAL(QString, database);
        return database == QLatin1String("postgresql") ? m_postgres : m_sqlite;
    }

    // Files the report and moves it through accept, office edit, submit,
    // return, submit and approve, each at its own minute.
    void fileAndWork(Backend &b)
    {
        const int port = b.server->port();
        // From here on the server's time stands still until the test moves it, which makes exact
        // timestamps possible in the expectations.
        b.server->service().now = [this] { return m_clock.load(); };
        // Adds a catalogue entry and returns its id. The name goes as percent-encoded UTF-8
        // because the body is a web form. A refused request gives an empty id, which the check
        // below catches.
        const auto record = [port](const QByteArray &catalogue, const QString &name) {
            const HttpAnswer a = httpExchange(port, "POST", "/brenmor/" + catalogue + "/save", {},
                "application/x-www-form-urlencoded", "name=" + name.toUtf8().toPercentEncoding() + "&status=0");
            return a.object().value(QStringLiteral("id")).toString();
        };
        // Both entries must exist before the office edit, which refers to them by id; the readers
        // are later expected to show their names.
        const QString causeId = record("causes", QStringLiteral("Səbəb On bir"));
        const QString sectionId = record("section", QStringLiteral("Kök bölmə On iki"));
        QVERIFY(!causeId.isEmpty() && !sectionId.isEmpty());

        // Nearly each text carries its own number word, so two swapped fields cannot compare
        // equal. The initiator differs on purpose from the filing account's name, because the
        // server is expected to put the account's name there.
        const QJsonObject form { { QStringLiteral("date"), QStringLiteral("2026-11-03") },
            { QStringLiteral("initiator"), QStringLiteral("Aşkarlayan Bir") },
            { QStringLiteral("persons"), QJsonArray { QStringLiteral("Şəxs İki"), QStringLiteral("Şəxs Üç") } },
            { QStringLiteral("raisedTo"), QStringLiteral("Aidiyyət Dörd") },
            { QStringLiteral("appliesTo"), QStringLiteral("Tətbiq Beş") },
            { QStringLiteral("section"), QStringLiteral("Bölmə Altı") },
            { QStringLiteral("area"), QStringLiteral("Sahə Yeddi") },
            { QStringLiteral("title"), QStringLiteral("Başlıq Səkkiz") },
            { QStringLiteral("findingType"), QStringLiteral("MÜŞAHİDƏ") },
            { QStringLiteral("description"), QStringLiteral("Açıqlama Doqquz\nikinci sətir") },
            { QStringLiteral("standardClause"), QStringLiteral("Maddə On") }, { QStringLiteral("rcaRequired"), true } };
        Multipart m;
        m.part("report", compact(form), {}, "application/json");
        // Two photos of different colours; the expected names in the export are built from the
        // server's photo ids, not from these file names.
        m.part("photo", ReportFixtures::picture(Qt::darkBlue), "a.jpg", "image/jpeg");
        m.part("photo", ReportFixtures::picture(Qt::darkGreen), "b.jpg", "image/jpeg");
        // Set before the request, since this moment becomes the filing time checked by all three
        // readers.
        m_clock = at("2026-11-03T06:00:00Z");
        // Filed with the user's token, while the later steps use the admin's, so the sender and
        // the office person are different names. The idempotency key is new for each filing.
        const HttpAnswer filed = httpExchange(port, "POST", "/brenmor/reports", ReportTestServer::userToken,
            m.contentType(), m.body(), { "Idempotency-Key: " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) });
        QVERIFY2(filed.status == 201, filed.body.constData());
        b.id = filed.object().value(QStringLiteral("id")).toInt();
        const QByteArray path = "/brenmor/reports/" + QByteArray::number(b.id);
        // Each change must name the version it builds on, so the number from one answer is carried
        // into the next request.
        int version = filed.object().value(QStringLiteral("version")).toInt();
        // Moves the clock, adds the current version and sends. The body is taken by value because
        // the version is inserted into it; `version` itself is shared, so the calls have to run
        // one after another. An answer without a version would set it to 0.
        const auto send = [&](const QByteArray &method, const QByteArray &to, QJsonObject body, const char *time) {
            m_clock = at(time);
            body.insert(QStringLiteral("version"), version);
            const HttpAnswer a = httpExchange(
                port, method, path + to, ReportTestServer::adminToken, "application/json", compact(body));
            version = a.object().value(QStringLiteral("version")).toInt();
            return a.status;
        };
        // The password goes with each action, though the history shows a signer only for return
        // and approve. An empty comment is left out of the body instead of being sent as empty
        // text.
        const auto move = [&](const char *action, const char *time, const QString &comment = {}) {
            QJsonObject body { { QStringLiteral("action"), QLatin1String(action) },
                { QStringLiteral("password"), QStringLiteral("right-password") } };
            if (!comment.isEmpty())
                body.insert(QStringLiteral("comment"), comment);
            return send("POST", "/transitions", body, time);
        };
        QCOMPARE(move("accept", "2026-11-03T06:10:00Z"), 200);
        // The root cause goes out as ids and the whys as a list, whose order decides their numbers
        // in the export.
        const QJsonObject office { { QStringLiteral("rootCause"),
                                       QJsonObject { { QStringLiteral("causeId"), causeId },
                                           { QStringLiteral("sectionId"), sectionId },
                                           { QStringLiteral("whys"),
                                               QJsonArray { QStringLiteral("Niyə Bir"), QStringLiteral("Niyə İki"),
                                                   QStringLiteral("Niyə Üç") } } } },
            { QStringLiteral("correctiveAction"), QStringLiteral("Tədbir On üç") },
            { QStringLiteral("actionDueDate"), QStringLiteral("2026-11-20") },
            { QStringLiteral("responsiblePerson"), QStringLiteral("Məsul On dörd") },
            { QStringLiteral("effectivenessCheck"), QStringLiteral("Effektivlik On beş") } };
        // The edit goes to the report's own address, hence the empty suffix; the moves go to
        // /transitions.
        QCOMPARE(send("PATCH", {}, office, "2026-11-03T06:20:00Z"), 200);
        QCOMPARE(move("submit", "2026-11-03T06:30:00Z"), 200);
        // Returning and submitting again gives two submission times, 06:30 and 06:50 UTC. The
        // export must show the later one, 10:50 local, so a reader that took the first would be
        // caught by 10:30.
        QCOMPARE(move("return", "2026-11-03T06:40:00Z", QStringLiteral("Qaytarma On altı")), 200);
        QCOMPARE(move("submit", "2026-11-03T06:50:00Z"), 200);
        QCOMPARE(move("approve", "2026-11-03T07:00:00Z"), 200);

        // An hour past the last step. A reader that used the present instead of a stored time
        // would give 12:00 local, which no expectation contains.
        m_clock = at("2026-11-03T08:00:00Z");
        const HttpAnswer detail = httpExchange(port, "GET", path, ReportTestServer::adminToken);
        QCOMPARE(detail.status, 200);
        b.detailJson = detail.object();
        // Asks for the state the card is expected to carry, so the report must also pass the
        // server's own filter.
        const HttpAnswer list = httpExchange(port, "GET", "/brenmor/reports?state=5", ReportTestServer::adminToken);
        QCOMPARE(list.status, 200);
        // Picked by id and not by position. If the report is not in the list, listItem stays empty
        // and the next check fails.
        for (const QJsonValue v : list.object().value(QStringLiteral("items")).toArray())
            if (v[QStringLiteral("id")].toInt() == b.id)
                b.listItem = v.toObject();
        QVERIFY(!b.listItem.isEmpty());
    }

    // Starts a server with its photo folder in the backend's own temporary directory, then runs
    // the workflow. A failed check inside leaves only this function, but it still marks
    // initTestCase as failed, and Qt Test then runs none of the slots.
    void start(Backend &b, const QString &url)
    {
        QString error;
        b.server = std::make_unique<ReportTestServer>();
        QVERIFY2(b.server->start(url, b.dir.filePath(QStringLiteral("photos")), &error), qPrintable(error));
        fileAndWork(b);
    }

private Q_SLOTS:
    void initTestCase()
    {
        start(m_sqlite, QStringLiteral("sqlite:") + m_sqlite.dir.filePath(QStringLiteral("reports.db")));
        // When create() returns false the PostgreSQL backend keeps a null server, and its rows are
        // skipped instead of failing.
        if (m_pg.create())
            start(m_postgres, m_pg.url());
    }
    // Members are destroyed in reverse order, so m_pg would go before the server that uses it.
    // Stopping both servers here keeps that order right.
    void cleanupTestCase()
    {
        m_sqlite.server.reset();
        m_postgres.server.reset();
    }

    // Both rows are always listed, so a run without PostgreSQL shows as skipped and not as
    // silently absent.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    // Runs before each slot for the current row; a skip here also skips the slot.
    void init()
    {
        if (!backend().server)
            QSKIP("NCR_TEST_PG_URL is not set");
    }

    // The inbox card of the server's list: the card's own names.
    void listItem_readsAsTheInboxCard()
    {
        // The single item is wrapped in a list answer, so it passes through the page reader rather
        // than a separate path for one card.
        const Backend &b = backend();
        const ReportPage page
            = ReportPage::fromJson(QJsonObject { { QStringLiteral("items"), QJsonArray { b.listItem } } });
        QCOMPARE(page.items.size(), 1);
        const TestMesaj &card = page.items.first();
        // Compared as optionals, so a field the reader did not find fails instead of passing as a
        // default value.
        QCOMPARE(card.id, std::optional<int>(b.id));
        QCOMPARE(card.basliq, std::optional<QString>(QStringLiteral("Başlıq Səkkiz")));
        QCOMPARE(card.gonderen, std::optional<QString>(QStringLiteral("Rovan Dalbeyov")));
        QCOMPARE(names(card.kimler), (QStringList { QStringLiteral("Şəxs İki"), QStringLiteral("Şəxs Üç") }));
        QCOMPARE(card.qebulEtdi, std::optional<QString>(QStringLiteral("Tagir Mesdanov")));
        // The card keeps the server's UTC time as text, 06:00, with a space and no zone; only the
        // export turns it into 10:00.
        QCOMPARE(card.tarix, std::optional<QString>(QStringLiteral("2026-11-03 06:00:00")));
        QCOMPARE(card.mesajStatus, std::optional<int>(5));
    }

    // The report of the detail page: what was filed, what the office added,
    // the photos and the history, each in its own place.
    void detail_readsEveryField()
    {
        const Backend &b = backend();
        const ReportDetail r = ReportDetail::fromJson(b.detailJson);
        QCOMPARE(r.id, b.id);
        QCOMPARE(r.state, ReportState::Approved);
        // Approved is the end: nothing more to do, nothing to edit.
        QCOMPARE(r.actions, QStringList());
        QCOMPARE(r.editable, false);
        QCOMPARE(r.sender.name, QStringLiteral("Rovan Dalbeyov"));
        QCOMPARE(r.sentAt, QDateTime::fromString(QStringLiteral("2026-11-03T06:00:00Z"), Qt::ISODate));
        // A missing acceptor becomes an empty name, so the test reports a mismatch instead of
        // reading through an empty value.
        QCOMPARE(r.acceptedBy ? r.acceptedBy->name : QString(), QStringLiteral("Tagir Mesdanov"));
        QCOMPARE(r.acceptedAt, QDateTime::fromString(QStringLiteral("2026-11-03T06:10:00Z"), Qt::ISODate));
        QCOMPARE(r.date, QStringLiteral("2026-11-03"));
        // The server names the initiator after the filing account, not after what the client sent.
        QCOMPARE(r.initiator, QStringLiteral("Rovan Dalbeyov"));
        QCOMPARE(r.persons, (QStringList { QStringLiteral("Şəxs İki"), QStringLiteral("Şəxs Üç") }));
        QCOMPARE(r.raisedTo, QStringLiteral("Aidiyyət Dörd"));
        QCOMPARE(r.appliesTo, QStringLiteral("Tətbiq Beş"));
        // The place named in the filed form, plain text; the root cause has a section of its own,
        // checked further down, and the two must not be mixed up.
        QCOMPARE(r.section, QStringLiteral("Bölmə Altı"));
        QCOMPARE(r.area, QStringLiteral("Sahə Yeddi"));
        QCOMPARE(r.title, QStringLiteral("Başlıq Səkkiz"));
        QCOMPARE(r.findingType, QStringLiteral("MÜŞAHİDƏ"));
        QCOMPARE(r.description, QStringLiteral("Açıqlama Doqquz\nikinci sətir"));
        QCOMPARE(r.standardClause, QStringLiteral("Maddə On"));
        QCOMPARE(r.rcaRequired, true);
        // The office edit sent only ids for the cause and its section, so these names show that
        // the server looked them up.
        QCOMPARE(r.office.rootCause.causeName, QStringLiteral("Səbəb On bir"));
        QCOMPARE(r.office.rootCause.sectionName, QStringLiteral("Kök bölmə On iki"));
        QCOMPARE(r.office.rootCause.whys,
            (QStringList { QStringLiteral("Niyə Bir"), QStringLiteral("Niyə İki"), QStringLiteral("Niyə Üç") }));
        QCOMPARE(r.office.correctiveAction, QStringLiteral("Tədbir On üç"));
        QCOMPARE(r.office.actionDueDate, QStringLiteral("2026-11-20"));
        QCOMPARE(r.office.responsiblePerson, QStringLiteral("Məsul On dörd"));
        QCOMPARE(r.office.effectivenessCheck, QStringLiteral("Effektivlik On beş"));
        QCOMPARE(r.photos.size(), 2);
        for (const ReportPhotoRef &p : r.photos) {
            QCOMPARE(p.contentType, QStringLiteral("image/jpeg"));
            // The address is a path under this report's id, without a host.
            QVERIFY(p.url.startsWith(QStringLiteral("/brenmor/reports/%1/photos/").arg(b.id)));
        }
        QStringList history;
        // Each entry becomes one line, so a wrong order, an extra entry or a lost signature shows
        // up in a single comparison. The comment and the signature are added only when present: a
        // plain step reads "time action name", while the return also has its comment in «» and
        // "signed by".
        for (const HistoryEntry &e : r.history)
            history << QStringLiteral("%1 %2 %3%4%5")
                           .arg(e.at.toString(Qt::ISODate), e.action, e.actor.name,
                               e.comment.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(e.comment),
                               e.signer ? QStringLiteral(" signed by %1 at %2")
                                              .arg(e.signer->name, e.signedAt.toString(Qt::ISODate))
                                        : QString());
        // Filing plus the six later steps, in order of time. The edit is recorded too, although it
        // is no transition, and both submissions stay in the list.
        QCOMPARE(history,
            (QStringList { QStringLiteral("2026-11-03T06:00:00Z filed Rovan Dalbeyov"),
                QStringLiteral("2026-11-03T06:10:00Z accepted Tagir Mesdanov"),
                QStringLiteral("2026-11-03T06:20:00Z edited Tagir Mesdanov"),
                QStringLiteral("2026-11-03T06:30:00Z submitted Tagir Mesdanov"),
                QStringLiteral("2026-11-03T06:40:00Z returned Tagir Mesdanov «Qaytarma On altı» signed by Tagir "
                               "Mesdanov at 2026-11-03T06:40:00Z"),
                QStringLiteral("2026-11-03T06:50:00Z submitted Tagir Mesdanov"),
                QStringLiteral("2026-11-03T07:00:00Z approved Tagir Mesdanov signed by Tagir Mesdanov at "
                               "2026-11-03T07:00:00Z") }));
    }

    // The form's texts of the export, read from the same report.
    void exportValues_putEveryFieldInItsPlace()
    {
        const Backend &b = backend();
        const ReportDetail r = ReportDetail::fromJson(b.detailJson);
        // The paths are given in the order of the report's photos and are only compared here, so
        // the files need not exist.
        const ReportFormValues v
            = ReportForm::values(r, { QStringLiteral("/f/one.jpg"), QStringLiteral("/f/two.jpg") }, Baku);
        QCOMPARE(v.date, QStringLiteral("03.11.2026"));
        // The form has one box for the place, so section and area are joined with a slash.
        QCOMPARE(v.area, QStringLiteral("Bölmə Altı / Sahə Yeddi"));
        QCOMPARE(v.initiator, QStringLiteral("Rovan Dalbeyov"));
        QCOMPARE(v.raisedTo, QStringLiteral("Aidiyyət Dörd"));
        // The name is the person who accepted the report, while raisedTo keeps the text that was
        // filed.
        QCOMPARE(v.raisedToName, QStringLiteral("Tagir Mesdanov"));
        QCOMPARE(v.appliesTo, QStringLiteral("Tətbiq Beş"));
        QCOMPARE(v.others, QStringLiteral("Şəxs İki, Şəxs Üç"));
        // The finding type goes on the first line and the title on the second.
        QCOMPARE(v.finding, QStringLiteral("MÜŞAHİDƏ\nBaşlıq Səkkiz"));
        QCOMPARE(v.description, QStringLiteral("Açıqlama Doqquz\nikinci sətir"));
        QCOMPARE(v.standardClause, QStringLiteral("Maddə On"));
        QCOMPARE(v.initiatorSigned, QStringLiteral("Rovan Dalbeyov, 03.11.2026 10:00"));
        // One account does all the office steps, so its name alone cannot show which step filled a
        // box. The times can: 10:10 is the acceptance, 10:50 the second submission and 11:00 the
        // approval.
        QCOMPARE(v.raisedToSigned, QStringLiteral("Tagir Mesdanov, 03.11.2026 10:10"));
        QCOMPARE(v.rcaRequired, QStringLiteral("Bəli / Yes"));
        QCOMPARE(v.causes, QStringLiteral("Səbəb On bir"));
        // The root cause's section has no box of its own and appears here behind a label.
        QCOMPARE(v.otherCauses, QStringLiteral("Bölmə / Section: Kök bölmə On iki"));
        // The numbers are added by the export; the report holds the bare texts.
        QCOMPARE(v.whyChain, QStringLiteral("1. Niyə Bir\n2. Niyə İki\n3. Niyə Üç"));
        QCOMPARE(v.rcaTeam, QStringLiteral("Tagir Mesdanov"));
        QCOMPARE(v.actionType, QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION"));
        QCOMPARE(v.correctiveAction, QStringLiteral("Tədbir On üç"));
        QCOMPARE(v.assignedPerson, QStringLiteral("Məsul On dörd"));
        QCOMPARE(v.targetDate, QStringLiteral("20.11.2026"));
        QCOMPARE(v.completionDate, QStringLiteral("03.11.2026 10:50"));
        QCOMPARE(v.actionAccepted, QStringLiteral("Bəli / Yes"));
        // The report was returned once with a comment, but it was approved in the end, so that
        // comment must not appear as a reason.
        QCOMPARE(v.notAcceptedReason, QString());
        QCOMPARE(v.followUp, QStringLiteral("Effektivlik On beş"));
        QCOMPARE(v.verifiedBy, QStringLiteral("Tagir Mesdanov, 03.11.2026 10:50"));
        QCOMPARE(v.documentsRevised, QString());
        // The server assigns the photo ids, so the expected names are built from the answer.
        // value() gives a default entry when a photo is missing, so the comparison fails without
        // an out-of-range access.
        const int first = r.photos.value(0).id;
        const int second = r.photos.value(1).id;
        QCOMPARE(v.attachments,
            QStringLiteral("2 şəkil — \"Şəkillər\" vərəqində / 2 photo(s) on the \"Şəkillər\" sheet:\n"
                           "şəkil-%1.jpg, şəkil-%2.jpg")
                .arg(first)
                .arg(second));
        QCOMPARE(v.closureVerifiedBy,
            QStringLiteral("Tagir Mesdanov, 03.11.2026 11:00 — Təsdiq etdi / Approved (elektron imza / e-signature)"));
        QCOMPARE(v.photos.size(), 2);
        // Path and name must stay paired: the first path belongs to the first photo, and the
        // second name carries the second photo's id.
        QCOMPARE(v.photos.at(0).path, QStringLiteral("/f/one.jpg"));
        QCOMPARE(v.photos.at(1).name, QStringLiteral("şəkil-%1.jpg").arg(second));
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestReportContract)
#include "tst_reportcontract.moc"
