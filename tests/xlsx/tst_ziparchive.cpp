// The package archive read back by libzip and by Python's zipfile: every
// entry in order, with its method, size, CRC and bytes intact, whatever mix of
// deflated and stored entries went in.
#include "xlsx/ZipArchive.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace xlsx;

namespace {
// One part to archive and what must come back for it. The position in the list matters as well:
// read-back compares archive entry i with input i, so a reordered archive fails.
struct Input
{
    QString name;
    QByteArray data;
    bool compress;
};

// The same seed yields the same bytes on each call, so a failing row can be repeated. Random bytes
// barely compress, which makes the deflated noise entry a case where compression gains nothing.
QByteArray noise(qsizetype size, quint32 seed)
{
    // The buffer may start uninitialized because the loop below writes each of its bytes.
    QByteArray d(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (char &c : d)
        c = char(gen.bounded(256));
    return d;
}

// Appends whole units until the size is reached, then cuts, so the last unit may be partial:
// "<row/>" has 6 bytes, and for 5000 it takes 834 copies (5004 bytes) and drops 4. The unit must
// not be empty, or the loop would not end for a positive size.
QByteArray repeated(const QByteArray &unit, qsizetype size)
{
    QByteArray d;
    d.reserve(size);
    while (d.size() < size)
        d.append(unit);
    d.truncate(size);
    return d;
}
} // namespace

// Lets the test table carry the list in a QVariant. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Input>)

class TstZipArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesReadBack_data()
    {
        QTest::addColumn<QList<Input>>("inputs");
        const QByteArray xml = repeated("<c r=\"A1\" s=\"3\" t=\"s\"><v>17</v></c>", 40000);
        QTest::newRow("one small part") << QList<Input>{{QStringLiteral("a.xml"), "<a/>", true}};
        // Zero bytes through both methods: the deflated one must still be listed as deflated, with
        // size 0.
        QTest::newRow("empty parts") << QList<Input>{{QStringLiteral("empty.xml"), QByteArray(), true},
                                                     {QStringLiteral("empty.bin"), QByteArray(), false}};
        // One compression state serves all parts: a big part after small ones
        // and small ones after a big one must each come out whole.
        QTest::newRow("mixed sizes and methods")
            << QList<Input>{{QStringLiteral("[Content_Types].xml"), "<Types/>", true},
                            {QStringLiteral("xl/worksheets/sheet1.xml"), xml, true},
                            {QStringLiteral("xl/media/image1.png"), noise(300000, 1), false},
                            {QStringLiteral("after.xml"), "<b>after</b>", true},
                            {QStringLiteral("noise.bin"), noise(1 << 20, 2), true},
                            {QStringLiteral("last.xml"), xml.left(1000), true}};
        // Letters outside ASCII in both name and content; the name must survive the trip through
        // UTF-8.
        QTest::newRow("unicode name") << QList<Input>{{QStringLiteral("xl/şəkil.xml"), "<ə/>", true}};
    }
    void entriesReadBack()
    {
        QFETCH(QList<Input>, inputs);
        ZipArchive zip;
        for (const Input &in : inputs)
            zip.add(in.name, in.data, in.compress);
        const QByteArray bytes = zip.write();
        QVERIFY2(!bytes.isEmpty(), qPrintable(zip.errorString()));

        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer: it reads straight from bytes, which must
        // therefore outlive the archive.
        zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        QVERIFY(src);
        // A successful open hands the source over to the archive. After a failed one it still
        // belongs to the caller, hence the free below. ZIP_CHECKCONS adds stricter consistency
        // checks on the archive's structure.
        zip_t *za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!za)
            zip_source_free(src);
        QVERIFY2(za, zip_error_strerror(&error));
        zip_error_fini(&error);
        // A failing check returns from the test at once, so closing is left to a guard. It runs
        // before bytes is destroyed, as bytes was declared earlier.
        const auto closeArchive = qScopeGuard([za] { zip_close(za); });
        QCOMPARE(zip_get_num_entries(za, 0), zip_int64_t(inputs.size()));
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const Input &in = inputs.at(i);
            zip_stat_t st;
            QCOMPARE(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
            QCOMPARE(QString::fromUtf8(st.name), in.name);
            QCOMPARE(st.size, zip_uint64_t(in.data.size()));
            QCOMPARE(st.comp_method, in.compress ? zip_uint16_t(ZIP_CM_DEFLATE) : zip_uint16_t(ZIP_CM_STORE));
            zip_file_t *file = zip_fopen_index(za, zip_uint64_t(i), 0);
            QVERIFY(file);
            QByteArray back(in.data.size() + 1, '\0'); // one spare byte: more data would show
            // Asks for one byte more than expected: for the 4 bytes of "<a/>" it requests 5 and
            // must get 4. An empty entry still has a 1-byte buffer and must give 0.
            const zip_int64_t n = zip_fread(file, back.data(), zip_uint64_t(back.size()));
            QCOMPARE(zip_fclose(file), 0); // libzip checks the CRC at the end of the entry
            QCOMPARE(n, zip_int64_t(in.data.size()));
            back.truncate(qsizetype(n));
            QCOMPARE(back, in.data);
        }

        // A reader of a different make checks every CRC as well.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        // Flushes what QFile still buffers, so that the other process sees the whole archive.
        out.close();
        QProcess python;
        // testzip() returns the name of the first bad entry, or None, which prints as ok. If
        // zipfile throws, standard output stays empty and the comparison fails too.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\n"
                                                           "z = zipfile.ZipFile(sys.argv[1])\n"
                                                           "print(z.testzip() or 'ok')"),
                      path});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }

    // Two archives built separately from equal input must match byte for byte. The fixed noise
    // seed keeps the input equal, so a difference can only come from the writing.
    void sameEntriesSameBytes()
    {
        const auto build = [] {
            ZipArchive zip;
            zip.add(QStringLiteral("a.xml"), repeated("<row/>", 5000));
            zip.add(QStringLiteral("b.png"), noise(1000, 3), false);
            return zip.write();
        };
        const QByteArray first = build();
        QVERIFY(!first.isEmpty());
        QCOMPARE(build(), first);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstZipArchive)
#include "tst_ziparchive.moc"
