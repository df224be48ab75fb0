// `ncrdesk --export-report ID --output FILE`: the real executable against a
// real report server on 127.0.0.1. A report filed with two photos is taken
// through the whole workflow; its workbook is read back with openpyxl, its
// PDF rendered with poppler, and it counts in the Pareto of its cause and of
// its section. Failures end with one line and their own exit code, and the
// token is never printed.
#include "../export/ExportCheck.h"
#include "../export/ReportSamples.h"
#include "ReportTestServer.h"
#include "support/CatalogueServerProcess.h"
#include "support/ScriptedServer.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <atomic>

namespace {

// What one run of the program left behind. An exitCode of -1 means that it did not start or did
// not finish in time, -2 that it crashed; other values are the program's own.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Encodes a one-colour picture in memory. The buffer writes straight into the byte array, which is
// complete once save() returns.
QByteArray picture(const char *format, const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// True only if the file opened and took all the bytes. An existing file is replaced, and the QFile
// is flushed and closed as it goes out of scope, so the data can be read by another process
// afterwards.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Runs a poppler tool and returns its standard output. A tool that is missing, crashes, exits with
// an error or takes over a minute gives an empty result, which the caller's check on the contents
// then reports.
QByteArray poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace

// One report server and one report serve the whole class. initTestCase() files the report, moves
// it through its states and fills the members; the tests that follow only read them and do not
// depend on each other. If a check in initTestCase() fails, Qt Test skips the tests. The program
// runs as a child process, through run() against a server that answers by itself and through
// runServed() against one that needs this thread.
class TestExportReport : public QObject
{
    Q_OBJECT

    TestEnv m_env;
    // Declared after m_env and so destroyed before it: the server goes while the object whose
    // directory holds its database and photos still exists.
    ReportTestServer m_server;
    QStringList m_photoFiles; // the uploaded photos, in order
    qint64 m_id = 0;
    QString m_causeId;
    // Atomic because the server reads it outside this thread: run() blocks here while the child
    // process is being answered.
    std::atomic<qint64> m_clock { 0 }; // the server's clock: each step at its own minute

    // Built on each call, since the port is known only once the server has started.
    QByteArray baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(m_server.port()) + "/brenmor"; }

    // Runs the program to its end and collects its code and output. A null token leaves the token
    // variable unset, while an empty but non-null one would set it to an empty text. The input
    // goes to the program's standard input.
    Result run(const QStringList &args, const QByteArray &token, const QByteArray &input = {}) const
    {
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        // With both display variables gone, the export has to work without a window system, even
        // on a developer's desktop.
        pe.remove(QStringLiteral("DISPLAY"));
        pe.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Home and configuration folders point into the test's directory, so settings of whoever
        // runs the tests cannot change the result.
        pe.insert(QStringLiteral("HOME"), m_env.dir());
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), m_env.path(QStringLiteral("config")));
        pe.insert(QStringLiteral("TZ"), QStringLiteral("UTC")); // the form's times are written in UTC
        // Removed first because the variable may be set in the tester's own environment; the runs
        // without a token would then sign in with it and never ask for a password.
        pe.remove(QStringLiteral("NCRDESK_TOKEN"));
        if (!token.isNull())
            pe.insert(QStringLiteral("NCRDESK_TOKEN"), QString::fromLatin1(token));
        p.setProcessEnvironment(pe);
        p.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"), args);
        p.write(input);
        // The channel closes once the input has been written. A program that reads further then
        // meets the end of input instead of waiting for the time limit.
        p.closeWriteChannel();
        Result r;
        // On a timeout the result keeps its -1, and the QProcess destructor ends the child.
        if (!p.waitForFinished(60000))
            return r;
        // A crash gets a value of its own, so it cannot pass for one of the exit codes the tests
        // expect.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // The same while this thread serves a scripted server: the wait lets its
    // event loop run.
    Result runServed(const QStringList &args, const QByteArray &token) const
    {
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.remove(QStringLiteral("DISPLAY"));
        pe.remove(QStringLiteral("WAYLAND_DISPLAY"));
        pe.insert(QStringLiteral("HOME"), m_env.dir());
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), m_env.path(QStringLiteral("config")));
        pe.insert(QStringLiteral("NCRDESK_TOKEN"), QString::fromLatin1(token));
        p.setProcessEnvironment(pe);
        p.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"), args);
        // There is no input in these runs: a prompt would meet the end of input at once and not
        // hang.
        p.closeWriteChannel();
        Result r;
        // The condition is checked again and again with the event loop running in between, which
        // delivers both the server's answers and the change of the process state. On a timeout the
        // child is killed and waited for, so it does not outlive the test.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // An empty base stands for the class's own server; the tests with a scripted or unreachable
    // server pass theirs.
    QStringList exportArgs(qint64 id, const QString &file, const QByteArray &base = {}) const
    {
        return { QStringLiteral("--export-report"), QString::number(id), QStringLiteral("--output"), file,
            QStringLiteral("--base-url"), QString::fromLatin1(base.isEmpty() ? baseUrl() : base) };
    }

    // One JSON request with the administrator's token; the path is given without the server's
    // prefix.
    HttpAnswer step(const QByteArray &method, const QByteArray &path, const QJsonObject &body)
    {
        return httpExchange(
            m_server.port(), method, "/brenmor" + path, ReportTestServer::adminToken, "application/json", json(body));
    }

private Q_SLOTS:
    // One report filed by the ordinary user with a PNG and a JPEG, accepted,
    // given its root cause, corrective action and due date, submitted and approved.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(QStringLiteral("sqlite:") + m_env.path(QStringLiteral("reports.db")),
                     m_env.path(QStringLiteral("photos")), &error),
            qPrintable(error));
        // The server takes its time from m_clock, so the times printed on the form are known in
        // advance.
        m_server.service().now = [this] { return m_clock.load(); };
        // The trailing Z makes Qt read the time as UTC. With TZ set to UTC in run(), a step at
        // 04:50Z is printed as 04:50.
        const auto setClock = [this](const char *utc) {
            m_clock = QDateTime::fromString(QLatin1String(utc), Qt::ISODate).toMSecsSinceEpoch();
        };
        // This time also holds for the filing below, as the clock does not move until the next
        // call. Each workflow step has its own minute, so a time on the form tells where it came
        // from: 04:50 filing, 05:02 acceptance, 06:11 submission, 06:40 approval. The edit's 06:10
        // is expected nowhere.
        setClock("2026-12-16T04:50:00Z");
        // Sent as a web form, so the name is percent-encoded: its space and its letters outside
        // ASCII could not stand in the body as they are.
        const HttpAnswer cause
            = httpExchange(m_server.port(), "POST", "/brenmor/causes/save", {}, "application/x-www-form-urlencoded",
                "name=" + QByteArray("AVADANLIQ XƏTASI").toPercentEncoding() + "&status=0");
        // The server chooses this id. The edit below refers to it, and the Pareto by cause uses it
        // as its key.
        m_causeId = cause.object().value(QStringLiteral("id")).toString();
        QVERIFY(!m_causeId.isEmpty());

        // These values are looked for again in approvedReport_workbookReadsBackFilledIn(), so a
        // change here needs the same change there.
        const QJsonObject form { { QStringLiteral("date"), QStringLiteral("2026-12-16") },
            { QStringLiteral("initiator"), QStringLiteral("Rovan Dalbeyov") },
            { QStringLiteral("persons"),
                QJsonArray { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Nidar Kelbinov") } },
            { QStringLiteral("raisedTo"), QStringLiteral("Daxili şöbə") },
            { QStringLiteral("appliesTo"), QStringLiteral("SİSTEM / SYSTEM") },
            { QStringLiteral("section"), QStringLiteral("KEYFIYYƏT") },
            { QStringLiteral("area"), QStringLiteral("1 ULTRASON") },
            { QStringLiteral("title"), QStringLiteral("Ultrasəs cihazında kalibrləmə xətası") },
            { QStringLiteral("findingType"), QStringLiteral("UYĞUNSUZLUQ") },
            { QStringLiteral("description"),
                QStringLiteral("Ölçmə nəticələri etalondan 3% fərqlənir; şüşə çatlayıb.") },
            { QStringLiteral("standardClause"), QStringLiteral("ISO 9001 7.1.5") },
            { QStringLiteral("rcaRequired"), true } };
        Multipart m;
        m.part("report", json(form), {}, "application/json");
        // One picture is wide and one is tall, each in another format and colour, so a swapped or
        // distorted photo can be told apart.
        const QList<QByteArray> photos { picture("PNG", Qt::darkGreen, QSize(800, 600)),
            picture("JPEG", Qt::blue, QSize(600, 900)) };
        for (qsizetype i = 0; i < photos.size(); ++i) {
            // Both photos go up under the same neutral name and type. The .png and .jpg expected
            // in the workbook can therefore come only from the bytes.
            m.part("photo", photos.at(i), "photo.bin", "application/octet-stream");
            // Keeps a copy of the same bytes in upload order, so entry i belongs to photo i of the
            // report.
            m_photoFiles << m_env.path(QStringLiteral("uploaded-%1").arg(i));
            QVERIFY(writeAll(m_photoFiles.last(), photos.at(i)));
        }
        // Filed with the ordinary user's token, while the later steps use the administrator's. The
        // key is new for each run.
        const HttpAnswer filed = httpExchange(m_server.port(), "POST", "/brenmor/reports", ReportTestServer::userToken,
            m.contentType(), m.body(), { "Idempotency-Key: " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) });
        QVERIFY2(filed.status == 201, filed.body.constData());
        m_id = filed.object().value(QStringLiteral("id")).toInteger();
        const QByteArray path = "/reports/" + QByteArray::number(m_id);
        // Follows the report through its changes: each request sends the version from the previous
        // answer, so the steps cannot be reordered without passing it on.
        int version = filed.object().value(QStringLiteral("version")).toInt();
        // Sets the clock, sends one transition with the password and takes over the new version.
        // After a refusal the version may be 0, but the caller compares the status with 200 and
        // stops there.
        const auto move = [&](const char *action, const char *utc) {
            setClock(utc);
            const HttpAnswer a = step("POST", path + "/transitions",
                { { QStringLiteral("action"), QLatin1String(action) }, { QStringLiteral("version"), version },
                    { QStringLiteral("password"), QStringLiteral("right-password") } });
            version = a.object().value(QStringLiteral("version")).toInt();
            return a.status;
        };
        QCOMPARE(move("accept", "2026-12-16T05:02:00Z"), 200);
        setClock("2026-12-16T06:10:00Z");
        // The office's part is filled in between acceptance and submission; the fields are the
        // ones the workbook shows as cause, why chain, action, due date, person and follow-up.
        const HttpAnswer edit = step("PATCH", path,
            { { QStringLiteral("version"), version },
                { QStringLiteral("rootCause"),
                    QJsonObject { { QStringLiteral("causeId"), m_causeId },
                        { QStringLiteral("whys"),
                            QJsonArray { QStringLiteral("Cihaz vaxtında yoxlanılmayıb"),
                                QStringLiteral("Yoxlama planı yenilənməyib") } } } },
                { QStringLiteral("correctiveAction"), QStringLiteral("Kalibrləmə planı yenilənsin.") },
                { QStringLiteral("actionDueDate"), QStringLiteral("2026-12-30") },
                { QStringLiteral("responsiblePerson"), QStringLiteral("Zamir Orxalov") },
                { QStringLiteral("effectivenessCheck"), QStringLiteral("Üç ay ərzində təkrar olmayıb.") } });
        QVERIFY2(edit.status == 200, edit.body.constData());
        version = edit.object().value(QStringLiteral("version")).toInt();
        QCOMPARE(move("submit", "2026-12-16T06:11:00Z"), 200);
        QCOMPARE(move("approve", "2026-12-16T06:40:00Z"), 200);
    }

    void approvedReport_workbookReadsBackFilledIn()
    {
        const QString target = m_env.path(QStringLiteral("out/report.xlsx"));
        // The folder is made here because the program does not create it; the "folder missing" row
        // expects exactly that to fail.
        QVERIFY(QDir().mkpath(m_env.path(QStringLiteral("out"))));
        const Result r = run(exportArgs(m_id, target), ReportTestServer::adminToken);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(!r.err.contains(ReportTestServer::adminToken));
        // What the form must hold, written out: the filed report, the office's
        // work and the workflow's names and times, with the uploaded photos.
        const HttpAnswer report = httpExchange(
            m_server.port(), "GET", "/brenmor/reports/" + QByteArray::number(m_id), ReportTestServer::adminToken);
        QCOMPARE(report.status, 200);
        // Photo ids are given by the server, so the file names on the form are built from its
        // answer and not written out.
        const QJsonArray photoIds = report.object().value(QStringLiteral("photos")).toArray();
        QCOMPARE(photoIds.size(), 2);
        const QString png = QStringLiteral("şəkil-%1.png").arg(photoIds.at(0)[QStringLiteral("id")].toInteger());
        const QString jpg = QStringLiteral("şəkil-%1.jpg").arg(photoIds.at(1)[QStringLiteral("id")].toInteger());
        ReportFormValues v;
        v.date = QStringLiteral("16.12.2026");
        // The form joins section and area in one cell, with " / " between them.
        v.area = QStringLiteral("KEYFIYYƏT / 1 ULTRASON");
        v.initiator = QStringLiteral("Rovan Dalbeyov");
        v.raisedTo = QStringLiteral("Daxili şöbə");
        v.raisedToName = QStringLiteral("Tagir Mesdanov");
        v.appliesTo = QStringLiteral("SİSTEM / SYSTEM");
        v.others = QStringLiteral("Aqil Vemsurov, Nidar Kelbinov");
        // Finding type and title share a cell, on two lines.
        v.finding = QStringLiteral("UYĞUNSUZLUQ\nUltrasəs cihazında kalibrləmə xətası");
        v.description = QStringLiteral("Ölçmə nəticələri etalondan 3% fərqlənir; şüşə çatlayıb.");
        v.standardClause = QStringLiteral("ISO 9001 7.1.5");
        v.initiatorSigned = QStringLiteral("Rovan Dalbeyov, 16.12.2026 04:50");
        v.raisedToSigned = QStringLiteral("Tagir Mesdanov, 16.12.2026 05:02");
        v.rcaRequired = QStringLiteral("Bəli / Yes");
        v.causes = QStringLiteral("AVADANLIQ XƏTASI");
        // The form numbers the whys itself, one to a line; the report holds them without numbers.
        v.whyChain = QStringLiteral("1. Cihaz vaxtında yoxlanılmayıb\n2. Yoxlama planı yenilənməyib");
        v.rcaTeam = QStringLiteral("Tagir Mesdanov");
        v.actionType = QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION");
        v.correctiveAction = QStringLiteral("Kalibrləmə planı yenilənsin.");
        v.assignedPerson = QStringLiteral("Zamir Orxalov");
        v.targetDate = QStringLiteral("30.12.2026");
        // The time of submission, neither the due date above it nor the time of approval.
        v.completionDate = QStringLiteral("16.12.2026 06:11");
        v.actionAccepted = QStringLiteral("Bəli / Yes");
        v.followUp = QStringLiteral("Üç ay ərzində təkrar olmayıb.");
        v.verifiedBy = QStringLiteral("Tagir Mesdanov, 16.12.2026 06:11");
        v.attachments = QStringLiteral("2 şəkil — \"Şəkillər\" vərəqində / 2 photo(s) on the \"Şəkillər\" sheet:\n")
            + png + QStringLiteral(", ") + jpg;
        v.closureVerifiedBy
            = QStringLiteral("Tagir Mesdanov, 16.12.2026 06:40 — Təsdiq etdi / Approved (elektron imza / e-signature)");
        // Pairs each name on the form with the uploaded file behind it, in the order the report
        // lists its photos.
        v.photos = { { png, m_photoFiles.at(0) }, { jpg, m_photoFiles.at(1) } };
        const QString expected = m_env.path(QStringLiteral("expected.json"));
        // The expected values go into a JSON file because openpyxl is a Python library and reads
        // them from outside this process.
        QVERIFY(writeAll(expected, ReportSamples::expectedJson(v)));
        QString check;
        QVERIFY2(checkFormWithOpenpyxl(
                     target, TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png")), &check, expected),
            qPrintable(check));
    }

    void approvedReport_pdfRendersTheFormAndPhotos()
    {
        const QString target = m_env.path(QStringLiteral("report.pdf"));
        const Result r = run(exportArgs(m_id, target), ReportTestServer::adminToken);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QByteArray info = poppler(QStringLiteral("pdfinfo"), { target });
        // pdfinfo pads its labels with spaces, hence \s+ in the pattern below. The line break
        // after the 2 keeps a count such as 20 from matching. Two pages mean that both photos
        // share the second one.
        const QString infoText = QString::fromUtf8(info);
        // The form on one page, then the photos.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), info.constData());
        QVERIFY2(infoText.contains(QStringLiteral("(A4)")), info.constData());
        const QByteArray text = poppler(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), target,
                QStringLiteral("-") });
        // The word contains a letter outside ASCII, so it is found only if the PDF maps its glyphs
        // back to Unicode.
        QVERIFY2(QString::fromUtf8(text).contains(QStringLiteral("Kalibrləmə")), text.constData());
        // Draws page 1 only; 40 dpi is enough to judge its shape. The tool writes a file, so its
        // output is not looked at and a failure shows as a null image below. The number in the
        // file name is padded to the digits of the page count: page-1.png here, page-01.png from
        // ten pages on.
        poppler(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), target,
                m_env.path(QStringLiteral("page")) });
        const QImage page(m_env.path(QStringLiteral("page-1.png")));
        QVERIFY(!page.isNull());
        QVERIFY(page.height() > page.width()); // portrait
    }

    void approvedReport_countsInTheParetoOfItsCauseAndSection_data()
    {
        QTest::addColumn<QByteArray>("by");
        QTest::addColumn<QString>("key");
        // Grouped by cause the key is the cause's id and not its name, while a section is its own
        // key. The id is already known here, as initTestCase() runs before the _data functions.
        QTest::newRow("cause") << QByteArray("cause") << m_causeId;
        QTest::newRow("section") << QByteArray("section") << QStringLiteral("KEYFIYYƏT");
    }
    void approvedReport_countsInTheParetoOfItsCauseAndSection()
    {
        QFETCH(QByteArray, by);
        QFETCH(QString, key);
        const HttpAnswer a = httpExchange(
            m_server.port(), "GET", "/brenmor/analysis/pareto?states=5&by=" + by, ReportTestServer::adminToken);
        QCOMPARE(a.status, 200);
        const QJsonArray items = a.object().value(QStringLiteral("items")).toArray();
        // The server holds a single report, so there is one bar with a count of one.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0)[QStringLiteral("key")].toString(), key);
        QCOMPARE(items.at(0)[QStringLiteral("count")].toInteger(), 1);
    }

    // Without a token the password of --email is read (here from a pipe, so
    // without a terminal's echo to switch off); the session opened for the
    // export is closed after it. The real server with its sample users and reports.
    void noToken_asksThePasswordOfTheMailAddress()
    {
        CatalogueServerProcess server({}, { QStringLiteral("--sample-data") });
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString target = m_env.path(QStringLiteral("sample.xlsx"));
        // Written out because exportArgs() has no mail address. No token is passed to run()
        // either, which is what makes the program ask for the password.
        QStringList args { QStringLiteral("--export-report"), QStringLiteral("1"), QStringLiteral("--output"), target,
            QStringLiteral("--base-url"), server.baseUrl(), QStringLiteral("--email"), ServerSignIn::kAdminMail };
        const Result wrong = run(args, {}, "not-the-password\n");
        // The same code as for a token the server does not accept.
        QCOMPARE(wrong.exitCode, 4);
        // The prompt goes to standard error, so standard output stays free of it.
        QVERIFY(wrong.err.contains("Password for admin@ncrdesk.az: "));
        QVERIFY(!wrong.err.contains("not-the-password"));
        // Checked before the second run, which writes to the same path.
        QVERIFY(!QFile::exists(target));
        const Result right = run(args, {}, ServerSignIn::kSamplePassword.toUtf8() + "\n");
        QVERIFY2(right.exitCode == 0, right.err.constData());
        QVERIFY(!right.err.contains(ServerSignIn::kSamplePassword.toUtf8()));
        QVERIFY(QFile::exists(target));
        // The server is another process and may write its log line after the program has ended, so
        // the log is opened and read anew until the line appears or five seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile log(server.logPath());
                return log.open(QIODevice::ReadOnly) && log.readAll().contains("POST /brenmor/auth/logout 204");
            }(),
            5000);
    }

    // Answers only a broken or foreign server gives: a 200 that is not the
    // whole report asked for ends the export with one line, a non-zero exit
    // and no file; a photo past its limit is left out of the form, with a
    // warning that says so.
    void brokenAnswer_exitsNonZeroAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QString>("says");
        // Hides the json() helper within this function.
        const QByteArray json = "application/json";
        // A complete report with the id asked for, so in the row that uses it the broken transfer
        // is the only thing wrong.
        const QByteArray whole = "{\"id\":5,\"state\":6,\"title\":\"" + QByteArray(3000, 'a') + "\",\"photos\":[]}";
        QTest::newRow("cut short") << json << whole << true << QStringLiteral("cut short");
        // The 3000 opening brackets are all closed again, so only the depth is at fault;
        // QJsonDocument stops at 1024 levels.
        QTest::newRow("nested too deeply")
            << json << QByteArray(R"({"id":5,"title":)") + QByteArray(3000, '[') + QByteArray(3000, ']') + '}' << false
            << QStringLiteral("Invalid JSON");
        // Valid JSON for a report, but with id 6 where 5 was asked for: the answer's id is
        // compared and not taken on trust.
        QTest::newRow("another report") << json << QByteArray(R"({"id":6,"title":"Başqa"})") << false
                                        << QStringLiteral("not report 5");
        QTest::newRow("an empty object") << json << QByteArray("{}") << false << QStringLiteral("not report 5");
        // The status is 200 here as well, so success alone must not make a page count as a report.
        QTest::newRow("a web page") << QByteArray("text/html") << QByteArray("<html>OK</html>") << false
                                    << QStringLiteral("not report 5");
    }
    void brokenAnswer_exitsNonZeroAndWritesNothing()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, cutShort);
        QFETCH(QString, says);
        ScriptedServer server;
        ScriptedServer::Answer answer = ScriptedServer::json(body);
        answer.contentType = contentType;
        answer.cutShort = cutShort;
        // Given for any path, so the outcome does not hang on the address the program asks for.
        server.setDefaultAnswer(answer);
        const QString target = m_env.path(QStringLiteral("broken.pdf"));
        const Result r = runServed(exportArgs(5, target, server.baseUrl().toUtf8()), "sekret-token");
        QVERIFY2(r.exitCode == 5, r.err.constData());
        // The program starts its own lines with this prefix, so counting it counts the lines.
        QCOMPARE(r.err.count("ncrdesk: "), 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
        QVERIFY(!r.err.contains("sekret-token"));
        QVERIFY(!QFile::exists(target));
        // One request in all: a broken answer is neither asked for again nor followed by requests
        // for photos.
        QCOMPARE(server.requests.size(), 1);
    }

    void photoPastItsLimit_isLeftOutWithAWarning()
    {
        ScriptedServer server;
        // A photo as the server describes it (a photo without its id is none).
        server.setAnswerFor("/brenmor/reports/5",
            ScriptedServer::json(R"({"id":5,"state":6,"title":"Böyük şəkil","photos":[)"
                                 R"({"id":1,"url":"/brenmor/reports/5/photos/1","contentType":"image/jpeg"}]})"));
        ScriptedServer::Answer huge;
        huge.contentType = "image/jpeg";
        // 25 MiB and 3 bytes make 26,214,403 bytes, against a limit of 24 MiB or 25,165,824, so
        // the photo is refused for its size.
        huge.body = QByteArray("\xFF\xD8\xFF", 3) + QByteArray(25 * 1024 * 1024, 'j');
        server.setAnswerFor("/brenmor/reports/5/photos/1", huge);
        const QString target = m_env.path(QStringLiteral("big-photo.xlsx"));
        const Result r = runServed(exportArgs(5, target, server.baseUrl().toUtf8()), "sekret-token");
        // Unlike a broken report, a photo that cannot be used does not fail the export: the code
        // is 0 and the file is written.
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(QFile::exists(target));
        QVERIFY2(r.err.contains("ncrdesk: warning: photo 1: ") && r.err.contains("is larger than 24 MiB"),
            r.err.constData());
        QFile::remove(target);
    }

    // Each failure: one line, its exit code, no file, no token.
    void failures_oneLineAndTheirExitCode_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // The rows that name this file must all leave it unwritten, which the test checks at its
        // end. The codes expected below are 1 for a file that cannot be written, 2 for wrong
        // arguments, 3 for a report not found, 4 for a refused sign-in and 5 for trouble with the
        // server.
        const QString target = m_env.path(QStringLiteral("failed.xlsx"));
        // Only one report was filed, so an id 100 higher does not exist.
        QTest::newRow("unknown report") << exportArgs(m_id + 100, target) << QByteArray(ReportTestServer::adminToken)
                                        << 3 << QStringLiteral("no report");
        // Another user's report is not even shown to exist.
        QTest::newRow("another user's report")
            << exportArgs(m_id, target) << QByteArray(ReportTestServer::otherToken) << 3 << QStringLiteral("no report");
        // The token is made up but distinctive, so the search for it in the output cannot match by
        // chance.
        QTest::newRow("token not accepted") << exportArgs(m_id, target) << QByteArray("sekret-nobody-knows") << 4
                                            << QStringLiteral("does not accept the session");
        QTest::newRow("server unreachable")
            << exportArgs(m_id, target, "http://127.0.0.1:1/brenmor") << QByteArray("sekret-nobody-knows") << 5
            << QStringLiteral("cannot reach the server");
        // The null token leaves the variable unset, and without --email there is nobody to ask a
        // password for. The message has to name the variable.
        QTest::newRow("no token, no mail")
            << exportArgs(m_id, target) << QByteArray() << 2 << QStringLiteral("NCRDESK_TOKEN");
        QTest::newRow("no output") << QStringList { QStringLiteral("--export-report"), QString::number(m_id) }
                                   << QByteArray(ReportTestServer::adminToken) << 2 << QStringLiteral("--output");
        // The whole text must be a number; the leading 7 is not enough.
        QTest::newRow("not a number") << QStringList { QStringLiteral("--export-report"), QStringLiteral("7x"),
            QStringLiteral("--output"), target }
                                      << QByteArray(ReportTestServer::adminToken) << 2
                                      << QStringLiteral("report number");
        // Report and token are good, so the run gets as far as writing the file and fails only
        // there.
        QTest::newRow("folder missing") << exportArgs(m_id, m_env.path(QStringLiteral("nowhere/report.xlsx")))
                                        << QByteArray(ReportTestServer::adminToken) << 1
                                        << QStringLiteral("export failed");
    }
    void failures_oneLineAndTheirExitCode()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, token);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const Result r = run(args, token);
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        // Gathers only the program's own lines, so messages that libraries print to standard error
        // do not disturb the check.
        QByteArray lines;
        for (const QByteArray &line : r.err.split('\n'))
            if (line.startsWith("ncrdesk: "))
                lines += line;
        QVERIFY2(QString::fromUtf8(lines).contains(says), r.err.constData());
        // Exactly one such line: a failure is not reported a second time by a later step.
        QCOMPARE(r.err.count("ncrdesk: "), 1);
        // Skipped without a token, because contains() is true for an empty text and the check
        // would fail every time.
        if (!token.isEmpty())
            QVERIFY(!r.err.contains(token) && !r.out.contains(token));
        QVERIFY(!QFile::exists(m_env.path(QStringLiteral("failed.xlsx"))));
    }
};

// A QCoreApplication is enough, as QImage, QProcess and the network need no display.
QTEST_GUILESS_MAIN(TestExportReport)
#include "tst_exportreport.moc"
