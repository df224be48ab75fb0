// The analysis page "Təhlil": tables and charts follow the controller, the
// choices reach it, each chart's data is exported to a workbook that openpyxl
// reads back and its picture to PNG and SVG, the layout follows the five size
// classes, and every control is named for assistive technology.
#include "core/analysis/AnalysisController.h"
#include "core/network/HttpClient.h"
#include "support/TestEnv.h"
#include "ui/analysis/AnalysisCharts.h"
#include "ui/analysis/AnalysisPage.h"
#include "ui/analysis/ChartView.h"
#include "ui/analysis/FigureTableModel.h"
#include "ui/common/FileDialogs.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSvgRenderer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Malformed text gives an empty object and not an error, so a slip in a literal shows up later as
// missing rows.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Cells of the first sheet as openpyxl reads them, row by row ("|" between cells).
QStringList readBack(const QString &path)
{
    // Needs Python with openpyxl at this fixed path. Cells are printed with repr(), so text
    // appears in quotes and numbers do not: '6' and 6 are told apart. Empty cells print as
    // nothing.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, openpyxl\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "for row in ws.iter_rows(values_only=True):\n"
                           "    print('|'.join('' if v is None else repr(v) for v in row))\n"),
            path });
    // On failure the error output becomes the only list item, so the caller's comparison fails and
    // displays Python's own message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return { QString::fromUtf8(p.readAllStandardError()) };
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Each test gets a new client and controller, filled by fill() with fixed answers, and builds its
// own page on that controller. No server is involved: figures come from applyAnswer(), and real
// requests are expected to fail.
class TestAnalysisPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Declared before the controller, which takes a reference to it, so that it is also destroyed
    // after it.
    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<AnalysisController> m_controller;

    // Hands the controller ready answers in the form a server would send. The figures are small
    // enough to check by hand.
    void fill()
    {
        // Ten reports in all, 6, 2 and 2, so the running shares are 60, 80 and 100 percent. The
        // entry with the empty key stands for reports without a cause, and its count equals
        // another one's to test the order of ties.
        m_controller->applyAnswer(AnalysisController::Causes,
            json(R"({"items":[{"key":"","name":"","count":2},{"key":"4","name":"Avadanlıq xətası","count":6},)"
                 R"({"key":"9","name":"Sənəd çatışmır","count":2}]})"));
        m_controller->applyAnswer(AnalysisController::Sections,
            json(R"({"items":[{"key":"PORTAL","name":"PORTAL","count":3}]})"));
        // 7200000 ms are 2 hours and 14400000 ms are 4.
        m_controller->applyAnswer(AnalysisController::StateTimes,
            json(R"({"items":[{"month":"2026-11","state":1,"count":3,"medianMs":7200000,"p90Ms":14400000}]})"));
        // Over both months 3 of 5 reports were closed on time, 60 percent. The mean of the monthly
        // rates, 75 and 0, would be 37.5, so the total row shows which way it is computed.
        m_controller->applyAnswer(AnalysisController::Deadlines,
            json(R"({"items":[{"month":"2026-11","closed":4,"onTime":3},{"month":"2026-12","closed":1,"onTime":0}]})"));
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        // Nothing listens there: the refreshes the choices cause fail quietly.
        m_client = std::make_unique<HttpClient>(QStringLiteral("http://127.0.0.1:9/brenmor"));
        m_controller = std::make_unique<AnalysisController>(*m_client, [] { return QString(); });
        fill();
    }
    void cleanup()
    {
        // The controller goes first because it refers to the client.
        m_controller.reset();
        m_client.reset();
    }

    void tables_showTheControllersFigures()
    {
        AnalysisPage page(*m_controller);
        // The tester examines the model while it is being constructed, so an object that lives for
        // one pass of the loop is enough; violations are reported as failures of this test.
        for (int c = 0; c < AnalysisController::ChartCount; ++c)
            QAbstractItemModelTester tester(page.section(c).model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel *causes = page.section(AnalysisController::Causes).table->model();
        QCOMPARE(causes->rowCount(), 3);
        QCOMPARE(causes->index(0, 0).data().toString(), QStringLiteral("Avadanlıq xətası"));
        // Column 3 is the running share. In the first row it equals the cause's own share, 6 of
        // 10.
        QCOMPARE(causes->index(0, 3).data().toString(), QStringLiteral("60.0"));
        // Ties by name; a report without a cause is named so.
        QCOMPARE(causes->index(1, 0).data().toString(), QStringLiteral("Səbəb göstərilməyib"));
        QCOMPARE(causes->index(2, 3).data().toString(), QStringLiteral("100.0"));
        QCOMPARE(causes->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Səbəb"));
        QAbstractItemModel *deadlines = page.section(AnalysisController::Deadlines).table->model();
        // Two months and the total row.
        QCOMPARE(deadlines->rowCount(), 3);
        QCOMPARE(deadlines->index(2, 0).data().toString(), QStringLiteral("Cəmi"));
        QCOMPARE(deadlines->index(2, 3).data().toString(), QStringLiteral("60.0"));
        QCOMPARE(page.section(AnalysisController::StateTimes).table->model()->index(0, 1).data().toString(),
            QStringLiteral("Gözləyən"));
    }

    // The time-in-state axis is in hours like its table, at round values that
    // never repeat, short stays of minutes included.
    void stateTimesAxis_roundHoursWithoutRepeats_data()
    {
        QTest::addColumn<double>("longestHours");
        QTest::addColumn<QStringList>("labels");
        // Adds the unit, so each row below lists only the numbers: "5" becomes "5 saat".
        const auto hours = [](std::initializer_list<const char *> values) {
            QStringList out;
            for (const char *v : values)
                out << QString::fromLatin1(v) + QStringLiteral(" saat");
            return out;
        };
        // Steps are 1, 2 or 5 times a power of ten, and labels carry as many decimals as the step
        // needs. Here the step is 0.1; for 0.02 hours it is 0.005, which takes three decimals, as
        // two would make neighbouring labels equal.
        QTest::newRow("a few minutes") << 0.3 << hours({ "0.0", "0.1", "0.2", "0.3" });
        QTest::newRow("one minute") << 0.02 << hours({ "0.000", "0.005", "0.010", "0.015", "0.020" });
        // The axis ends on the first step at or above the longest value: with steps of 5, 11 hours
        // lead to 15.
        QTest::newRow("half a day") << 11.0 << hours({ "0", "5", "10", "15" });
        QTest::newRow("four minutes") << 0.07 << hours({ "0.00", "0.02", "0.04", "0.06", "0.08" });
        QTest::newRow("a week, still hours") << 170.0 << hours({ "0", "50", "100", "150", "200" });
        // A value that falls on a step ends the axis there, with no spare step above it.
        QTest::newRow("exactly on a step") << 4.0 << hours({ "0", "1", "2", "3", "4" });
        // With no data the axis still spans one hour, so its top is never zero.
        QTest::newRow("nothing yet") << 0.0 << hours({ "0", "1" });
    }
    void stateTimesAxis_roundHoursWithoutRepeats()
    {
        QFETCH(double, longestHours);
        QFETCH(QStringList, labels);
        const AnalysisCharts::Axis axis = AnalysisCharts::stateTimesAxis(longestHours);
        QCOMPARE(axis.labels, labels);
        // The longest value has to fit under the top of the axis.
        QVERIFY(axis.top >= longestHours);
    }

    void choices_reachTheController()
    {
        AnalysisPage page(*m_controller);
        page.show();
        auto *period = page.findChild<QComboBox *>(QStringLiteral("periodComboBox"));
        QCOMPARE(period->currentText(), QStringLiteral("Son 12 ay"));
        period->setCurrentIndex(0);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test sends it itself.
        Q_EMIT period->activated(0);
        QCOMPARE(m_controller->period(), AnalysisFigures::Period::Last30Days);
        // A refresh is under way: every chart says so.
        QCOMPARE(page.section(AnalysisController::Causes).status->text(), QStringLiteral("Yüklənir…"));
        // All six states are ticked at first; unticking 1 to 5 leaves only 6.
        for (int s = 1; s <= 5; ++s)
            page.findChild<QCheckBox *>(QStringLiteral("stateCheckBox%1").arg(s))->click();
        QCOMPARE(m_controller->states(), QList<int> { 6 });
        // The last state chosen cannot be unticked.
        auto *last = page.findChild<QCheckBox *>(QStringLiteral("stateCheckBox6"));
        // Unticking this one would leave an empty selection, so the click must change neither the
        // box nor the controller's list.
        last->click();
        QVERIFY(last->isChecked());
        QCOMPARE(m_controller->states(), QList<int> { 6 });
        // The request goes to a port where nobody answers, so the loading text has to give way to
        // the connection error.
        QTRY_VERIFY(page.section(AnalysisController::Causes).status->text().startsWith(QStringLiteral("Əlaqə qurulmadı")));
    }

    void exportData_isReadBackByOpenpyxl()
    {
        AnalysisPage page(*m_controller);
        const QString path = m_env->path(QStringLiteral("pareto.xlsx"));
        // Supplies the answer to the next save dialog beforehand; the click can then run without
        // anyone at the screen.
        FileDialogs::setNextSaveFile(path);
        page.findChild<QToolButton *>(QStringLiteral("causesXlsxButton"))->click();
        QTRY_VERIFY(QFile::exists(path));
        // The title row has three empty cells after it, hence the trailing bars. Shares are stored
        // as numbers, 60 and not the text "60.0" that the table displays.
        QCOMPARE(readBack(path),
            (QStringList { QStringLiteral("'Səbəblər üzrə Pareto'|||"),
                QStringLiteral("'Səbəb'|'Say'|'Pay, %'|'Məcmu pay, %'"),
                QStringLiteral("'Avadanlıq xətası'|6|60|60"), QStringLiteral("'Səbəb göstərilməyib'|2|20|80"),
                QStringLiteral("'Sənəd çatışmır'|2|20|100") }));
        QVERIFY(page.section(AnalysisController::Causes).status->text().startsWith(QStringLiteral("Saxlanıldı")));
    }

    void exportPicture_pngAndSvg()
    {
        AnalysisPage page(*m_controller);
        const QString png = m_env->path(QStringLiteral("chart.png"));
        FileDialogs::setNextSaveFile(png);
        page.findChild<QToolButton *>(QStringLiteral("sectionsPngButton"))->click();
        QTRY_VERIFY(QFile::exists(png));
        const QImage image(png);
        // The picture has twice the export size in each direction, while the SVG below keeps the
        // plain size as its view box.
        QCOMPARE(image.size(), AnalysisPage::kExportSize * 2);
        // The bar is drawn: the picture is not blank white.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x14, 0x3C, 0x66));

        const QString svg = m_env->path(QStringLiteral("chart.svg"));
        FileDialogs::setNextSaveFile(svg);
        page.findChild<QToolButton *>(QStringLiteral("deadlinesSvgButton"))->click();
        QTRY_VERIFY(QFile::exists(svg));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), AnalysisPage::kExportSize));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The chart's title must be in the file as a title element, where assistive technology can
        // find it.
        QVERIFY(file.readAll().contains("<title>Müddətində bağlananlar</title>"));
    }

    void exportCancelled_writesNothing()
    {
        AnalysisPage page(*m_controller);
        FileDialogs::setNextSaveFile(QString());
        page.findChild<QToolButton *>(QStringLiteral("stateTimesXlsxButton"))->click();
        // Neither a success nor an error message may appear.
        QVERIFY(page.section(AnalysisController::StateTimes).status->isHidden());
    }

    void layout_followsTheSizeClasses_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("tables");
        QTest::newRow("200 tiny") << QSize(200, 800) << false << false;
        // Wider than the phone row that keeps its tables, so it is the small height that takes
        // them away here.
        QTest::newRow("600x280 low") << QSize(600, 280) << false << false;
        QTest::newRow("400 phone") << QSize(400, 800) << false << true;
        QTest::newRow("700 small tablet") << QSize(700, 800) << false << true;
        QTest::newRow("900 large tablet") << QSize(900, 800) << true << true;
        QTest::newRow("1200 computer") << QSize(1200, 800) << true << true;
    }
    void layout_followsTheSizeClasses()
    {
        QFETCH(QSize, size);
        QFETCH(bool, sideBySide);
        QFETCH(bool, tables);
        AnalysisPage page(*m_controller);
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const auto *causes = page.section(AnalysisController::Causes).box;
        const auto *sections = page.section(AnalysisController::Sections).box;
        // Boxes in one row share the same y; stacked ones do not. Awaited because the layout
        // settles after the window appears.
        QTRY_COMPARE(causes->y() == sections->y(), sideBySide);
        QCOMPARE(page.section(AnalysisController::Causes).table->isVisibleTo(&page), tables);
        // The export buttons come and go with the table; the first one is checked for its section.
        QCOMPARE(page.section(AnalysisController::Causes).exports.at(0)->isVisibleTo(&page), tables);
        // Nothing is cut off at the right edge.
        QVERIFY(page.section(AnalysisController::Causes).box->width() <= size.width());
        QVERIFY(page.section(AnalysisController::Causes).chart->width() <= size.width());
    }

    void everyControl_isNamed()
    {
        AnalysisPage page(*m_controller);
        // findChildren() returns hidden controls as well, so the result does not depend on a size
        // class.
        for (QToolButton *b : page.findChildren<QToolButton *>())
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        for (QComboBox *c : page.findChildren<QComboBox *>()) {
            bool labelled = false;
            // A combo box gets its name from the label that has it as buddy, so the test looks for
            // such a label instead of an accessible name.
            for (QLabel *l : page.findChildren<QLabel *>())
                labelled = labelled || l->buddy() == c;
            QVERIFY2(labelled, qPrintable(c->objectName()));
        }
        for (ChartView *chart : page.findChildren<ChartView *>())
            QVERIFY2(!chart->accessibleName().isEmpty(), qPrintable(chart->objectName()));
    }
};

QTEST_MAIN(TestAnalysisPage)
#include "tst_analysispage.moc"
