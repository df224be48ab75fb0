// The report form as a PDF, rendered back with poppler (pdfinfo, pdftotext,
// pdftoppm): A4 portrait, the form on one page, the photos after it.
#include "ReportSamples.h"

#include "export/ExcelSave.h"
#include "export/FormPdf.h"
#include "export/ReportWorkbook.h"
#include "support/FailAfterDevice.h"
#include "support/TestEnv.h"

#include "xlsx/Workbook.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
QString shippedLogo()
{
    return TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png"));
}

// Runs a poppler tool; its standard output, or a null array when it failed.
QByteArray poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QByteArray out = p.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// Share of pixels that are not (nearly) white.
double inkShare(const QImage &image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
    return double(ink) / (qint64(image.width()) * image.height());
}
} // namespace

class TestFormPdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : { "pdfinfo", "pdftotext", "pdftoppm" })
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                "poppler-utils is missing: scripts/setup.sh installs it");
    }

    // Written to a device that fails part way (a full disk), the PDF says
    // it failed and why; only a device that takes it all reports success.
    void write_toADeviceThatFails_saysSo_data()
    {
        QTest::addColumn<double>("share"); // of the whole PDF the device takes before it fails
        QTest::newRow("fails at once") << 0.0;
        QTest::newRow("half way") << 0.5;
        QTest::newRow("one byte short") << -1.0;
        QTest::newRow("exactly enough") << 1.0;
    }
    void write_toADeviceThatFails_saysSo()
    {
        QFETCH(double, share);
        QString error;
        const auto logo = ExcelSave::readLogo(shippedLogo(), &error);
        QVERIFY2(logo, qPrintable(error));
        const ReportFormValues values = ReportSamples::full();
        xlsx::Workbook book;
        ReportWorkbook::fill(book, values, *logo);
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY2(FormPdf::write(&buffer, book, values.photos, &error), qPrintable(error));
        QVERIFY(whole.startsWith("%PDF"));
        const qint64 capacity = share < 0 ? whole.size() - 1 : qint64(whole.size() * share);
        FailAfterDevice device(capacity);
        error.clear();
        const bool written = FormPdf::write(&device, book, values.photos, &error);
        QCOMPARE(written, capacity >= whole.size());
        if (written) {
            QVERIFY(error.isEmpty());
            QCOMPARE(device.received.size(), whole.size());
        } else {
            QCOMPARE(error, QStringLiteral("No space left on device"));
            QCOMPARE(device.received.size(), capacity);
        }
    }

    void rendersFormAndPhotoPages_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("pages");
        QTest::newRow("no photos: the form alone") << 0 << 1;
        QTest::newRow("six photos fill one page") << 6 << 2;
        QTest::newRow("seven photos need two") << 7 << 3;
    }
    void rendersFormAndPhotoPages()
    {
        QFETCH(int, photos);
        QFETCH(int, pages);
        TestEnv env;
        ReportFormValues v = ReportSamples::full();
        for (int i = 0; i < photos; ++i)
            v.photos.append({ QStringLiteral("şəkil-%1.jpg").arg(i + 1),
                ReportSamples::writePhoto(env.dir(), i, i % 2 ? QSize(1200, 900) : QSize(500, 1000), "JPG") });
        const QString pdf = env.path(QStringLiteral("report.pdf"));
        QString error;
        QVERIFY2(FormPdf::exportTo(pdf, v, shippedLogo(), &error), qPrintable(error));

        const QString info = QString::fromUtf8(poppler(QStringLiteral("pdfinfo"), { pdf }));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
        QVERIFY2(info.contains(
                     QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
            qPrintable(info));

        // The form's page carries its own texts and the report's, Azerbaijani letters intact.
        const QString text = QString::fromUtf8(poppler(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                QStringLiteral("-") }));
        for (const QString &expected :
            { QStringLiteral("UYĞUNSUZLUQ HESABATI"), QStringLiteral("KRV-QMS-F-009"), QStringLiteral("Rovan Dalbeyov"),
                QStringLiteral("Ultrasəs cihazında kalibrləmə xətası"), QStringLiteral("AVADANLIQ XƏTASI"),
                QStringLiteral("BAĞLANIŞ / CLOSURE"), QStringLiteral("Zamir Orxalov") })
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        if (photos > 0) {
            const QString last = QString::fromUtf8(poppler(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), QString::number(pages), pdf, QStringLiteral("-") }));
            QVERIFY2(last.contains(QStringLiteral("şəkil-%1.jpg").arg(photos)), qPrintable(last));
        }

        // Rendered, the page is A4-shaped and carries the form's lines and
        // texts: neither empty nor a dark block.
        const QString prefix = env.path(QStringLiteral("page"));
        QVERIFY(!poppler(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix })
                     .isNull());
        const QImage page(prefix + (pages >= 10 ? QStringLiteral("-01.png") : QStringLiteral("-1.png")));
        QVERIFY(!page.isNull());
        QVERIFY(qAbs(double(page.height()) / page.width() - 841.89 / 595.28) < 0.01);
        const double ink = inkShare(page);
        QVERIFY2(ink > 0.03 && ink < 0.5, qPrintable(QString::number(ink)));
        // To look at the pages: NCR_KEEP_EXPORTS=DIR keeps a copy of each PDF.
        if (qEnvironmentVariableIsSet("NCR_KEEP_EXPORTS"))
            QFile::copy(
                pdf, qEnvironmentVariable("NCR_KEEP_EXPORTS") + QStringLiteral("/report-%1-photos.pdf").arg(photos));
    }
};

QTEST_MAIN(TestFormPdf)
#include "tst_formpdf.moc"
