// A report written into the plant's form, read back by openpyxl: every
// place of the form holds the report's text, the rest is the blank form.
#include "ExportCheck.h"
#include "ReportSamples.h"

#include "export/ReportWorkbook.h"
#include "support/TestEnv.h"
#include "xlsx/Workbook.h"

#include <QFile>
#include <QTest>

namespace {
QString shippedLogo()
{
    return TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png"));
}

// True when the file opened and took every byte; write() returns the count, or -1 on an error, and
// neither a short count nor -1 equals the size. An existing file is replaced.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet's map holds just the rows with a height of their own; for others the default counts.
// Rows are numbered from 0, so row 14 is the form's row 15.
double height(const xlsx::Worksheet &sheet, int row)
{
    const auto it = sheet.rowHeights().find(row);
    return it == sheet.rowHeights().end() ? ReportWorkbook::DefaultRowHeight : it->second;
}
} // namespace

// Checks the export from two sides: whole files are written and read back by openpyxl against a
// JSON of expected texts, while the row heights and the line estimate behind them are checked in
// memory without a file.
class TestReportWorkbook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filledFormReadsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("full report") << QStringLiteral("full");
        QTest::newRow("empty optional fields") << QStringLiteral("empty");
        QTest::newRow("4,000-character description") << QStringLiteral("long");
        QTest::newRow("Azerbaijani letters everywhere") << QStringLiteral("letters");
        QTest::newRow("30 photos") << QStringLiteral("photos");
        QTest::newRow("an unreadable photo among good ones") << QStringLiteral("unreadable");
    }
    void filledFormReadsBack()
    {
        QFETCH(QString, kind);
        TestEnv env;
        ReportFormValues v = ReportSamples::full();
        // One flag per photo, in the order of v.photos. It stays empty except in the unreadable
        // row and goes to expectedJson() with the values.
        QList<bool> readable;
        if (kind == QLatin1String("empty")) {
            v.appliesTo.clear();
            v.others.clear();
            v.otherCauses.clear();
            v.completionDate.clear();
            v.followUp.clear();
            v.documentsRevised.clear();
            v.closureVerifiedBy.clear();
        }
        if (kind == QLatin1String("long")) {
            QString text;
            // The loop ends on the text's length, not on i, so it may overshoot; truncate() then
            // cuts to exactly 4000 characters.
            for (int i = 0; text.size() < 4000; ++i)
                text += QStringLiteral("Sətir %1: ölçmə cihazının göstəricisi etalondan fərqlənir. ").arg(i);
            text.truncate(4000);
            v.description = text;
        }
        if (kind == QLatin1String("letters")) {
            // Put before each field's own text through its pointer to member, so both the letters
            // and the original text must come back.
            const QString letters = QStringLiteral("ƏəĞğİıÖöŞşÜüÇç «AZƏRBAYCAN» — ");
            for (const auto &[name, field] : ReportSamples::fields())
                v.*field = letters + v.*field;
        }
        if (kind == QLatin1String("photos")) {
            // Large and small, wide and tall, PNG and JPEG.
            const QList<QSize> sizes { { 1600, 1200 }, { 300, 900 }, { 64, 48 }, { 2400, 600 } };
            // Formats repeat every 3 photos and sizes every 4, so within 12 photos each size
            // occurs both as PNG and as JPG.
            for (int i = 0; i < 30; ++i) {
                const char *format = i % 3 == 0 ? "PNG" : "JPG";
                const QString path = ReportSamples::writePhoto(env.dir(), i, sizes.at(i % sizes.size()), format);
                v.photos.append(
                    { QStringLiteral("şəkil-%1 ölçmə.%2").arg(i + 1).arg(i % 3 == 0 ? u"png" : u"jpg"), path });
            }
        }
        if (kind == QLatin1String("unreadable")) {
            v.photos.append(
                { QStringLiteral("birinci.png"), ReportSamples::writePhoto(env.dir(), 1, QSize(800, 600), "PNG") });
            // Two ways of being unreadable: this file exists but is no picture, and the next path
            // is not created at all. The good photos stand first and last, so the bad ones must
            // not stop those after them.
            QVERIFY(writeAll(env.path(QStringLiteral("pozuq.jpg")), "not a picture"));
            v.photos.append({ QStringLiteral("pozuq.jpg"), env.path(QStringLiteral("pozuq.jpg")) });
            v.photos.append({ QStringLiteral("yoxdur.png"), env.path(QStringLiteral("missing.png")) });
            v.photos.append(
                { QStringLiteral("sonuncu.jpg"), ReportSamples::writePhoto(env.dir(), 2, QSize(600, 800), "JPG") });
            readable = { true, false, false, true };
        }

        const QString target = env.path(QStringLiteral("report.xlsx"));
        QString error;
        // The export has to succeed even with unreadable photos.
        QVERIFY2(ReportWorkbook::exportTo(target, v, shippedLogo(), &error), qPrintable(error));
        const QString expected = env.path(QStringLiteral("expected.json"));
        QVERIFY(writeAll(expected, ReportSamples::expectedJson(v, readable)));
        QString report;
        QVERIFY2(checkFormWithOpenpyxl(target, shippedLogo(), &report, expected), qPrintable(report));
        // To look at the workbooks (LibreOffice): NCR_KEEP_EXPORTS=DIR keeps a copy of each.
        if (qEnvironmentVariableIsSet("NCR_KEEP_EXPORTS"))
            QFile::copy(target, qEnvironmentVariable("NCR_KEEP_EXPORTS") + QStringLiteral("/report-%1.xlsx").arg(kind));
    }

    // The 4,000 characters of a description grow the rows of its box (and
    // only those) until the estimated lines fit.
    void longTextGrowsItsRows()
    {
        ReportFormValues v = ReportSamples::full();
        // Exactly 4000 characters with one space at index 7. The remaining 3992 letters form a
        // single word, so the estimate has to break inside it.
        v.description = QString(4000, QLatin1Char('x')).replace(7, 1, QLatin1Char(' '));
        // The same report with its usual description is the yardstick for the rows that must not
        // change.
        xlsx::Workbook shortText;
        ReportWorkbook::fill(shortText, ReportSamples::full(), readAll(shippedLogo()));
        xlsx::Workbook book;
        ReportWorkbook::fill(book, v, readAll(shippedLogo()));
        QVERIFY2(!book.hasError(), qPrintable(book.errorString()));
        // The box is merged over six columns, so the text wraps at their sum, 137.72.
        const double width = 21.71 + 21.86 + 38.86 + 20 + 18.29 + 17; // A..F
        const int lines = ReportWorkbook::wrappedLines(v.description, width);
        QVERIFY(lines > 20);
        double box = 0;
        for (int row = 14; row <= 19; ++row) // rows 15 to 20
            box += height(book.sheet(), row);
        QVERIFY2(box >= lines * ReportWorkbook::LineHeight, qPrintable(QString::number(box)));
        // The upper limit keeps the box from growing far past the text: the 6 spare points are one
        // for each of the six rows.
        QVERIFY(box <= lines * ReportWorkbook::LineHeight + 6);
        // Covers the other 46 of the 52 rows.
        for (int row = 0; row < 52; ++row)
            if (row < 14 || row > 19)
                QCOMPARE(height(book.sheet(), row), height(shortText.sheet(), row));
    }

    void wrappedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        // An empty text still takes one line, so its row does not shrink to nothing.
        QTest::newRow("empty") << QString() << 20.0 << 1;
        QTest::newRow("short") << QStringLiteral("Zamir Orxalov") << 26.71 << 1;
        // The blank line between two breaks counts too: three words and one empty line make 4.
        QTest::newRow("line breaks") << QStringLiteral("bir\niki\n\nüç") << 26.71 << 4;
        // Two words with their space need about 9 units and the width is 6, so each word gets its
        // own line.
        QTest::newRow("words wrap") << QStringLiteral("aaaa bbbb cccc dddd") << 6.0 << 4;
        // 40 letters at about 6 to a line are 6.67, rounded up to 7.
        QTest::newRow("a long word breaks") << QString(40, QLatin1Char('a')) << 6.0 << 7;
        // The same count as in the next row but twice the lines, 4 against 2: the estimate goes by
        // the letters' widths, not their number.
        QTest::newRow("wide capitals take more room") << QString(40, QLatin1Char('M')) << 26.71 << 4;
        QTest::newRow("the same count of small letters") << QString(40, QLatin1Char('a')) << 26.71 << 2;
    }
    void wrappedLines()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QCOMPARE(ReportWorkbook::wrappedLines(text, width), lines);
    }
};

QTEST_MAIN(TestReportWorkbook)
#include "tst_reportworkbook.moc"
