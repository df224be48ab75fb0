/*
 * Checks that picture tiles decode image files in the background, fall back to a broken mark, and
 * share decoded results through one loader, and that the file dialog wrapper answers
 * asynchronously. The tile tests write a file, build a tile on it and read its state, either by
 * waiting while events run or at once where the result must already be known. The loader test
 * drives the same singleton directly with a key. Decoded pictures outlive the tile that asked for
 * them, so the loader is emptied between tests.
 */
#include "support/TestEnv.h"
#include "ui/common/FileDialogs.h"
#include "ui/newreport/PictureTile.h"
#include "ui/newreport/TilePictureLoader.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>

// One env serves the whole run, so a file written by one test can still be there for the next. The
// tests therefore use distinct names, and gone.png must never be written.
class TestPictureTile : public QObject
{
    Q_OBJECT
    TestEnv env;

    QString writePicture(const QString &name, QSize size, const char *format)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(0x33, 0x99, 0xCC));
        const QString path = env.path(name);
        // QVERIFY can't be used here because on failure it returns without a value, so a failed
        // save ends the run instead.
        if (!img.save(path, format))
            qFatal("cannot write test picture");
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this after each data row as well as each plain test, so no row starts with a
    // picture decoded by an earlier one.
    void cleanup() { TilePictureLoader::instance().clear(); }

    void decodesAtTileSizeKeepingShape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        // The tighter side sets the scale: 800x400 in a 100x100 tile shrinks by 8 to 100x50.
        QTest::newRow("wide jpg") << QStringLiteral("wide.jpg") << QSize(800, 400) << QSize(100, 50);
        QTest::newRow("tall png") << QStringLiteral("tall.png") << QSize(300, 600) << QSize(50, 100);
        QTest::newRow("small jpeg is not blown up") << QStringLiteral("small.jpeg") << QSize(40, 30) << QSize(40, 30);
    }

    void decodesAtTileSizeKeepingShape()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        const QString format = name.section(u'.', -1) == QLatin1String("png") ? QStringLiteral("PNG")
                                                                                : QStringLiteral("JPG");
        const QString path = writePicture(name, size, qPrintable(format));
        PictureTile tile(path, QSize(100, 100));
        QCOMPARE(tile.size(), QSize(100, 100));
        // The state is polled while events run, because the decoded picture arrives through the
        // event loop.
        QTRY_COMPARE(tile.state(), PictureTile::State::Ready);
        QCOMPARE(tile.pixmap().size(), shown);
        QVERIFY(!tile.accessibleName().isEmpty());
    }

    void unreadableFilesShowBrokenMark_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file named .jpg") << QStringLiteral("text");
        QTest::newRow("truncated png") << QStringLiteral("truncated");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("no path") << QStringLiteral("empty");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void unreadableFilesShowBrokenMark()
    {
        QFETCH(QString, kind);
        // The "empty" kind matches no branch below, so the tile gets this null path.
        QString path;
        if (kind == QLatin1String("text")) {
            path = env.path(QStringLiteral("notes.jpg"));
            // The file object goes out of scope with its branch, which flushes the text to disk
            // before the tile is built.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
        } else if (kind == QLatin1String("truncated")) {
            const QString full = writePicture(QStringLiteral("full.png"), QSize(200, 200), "PNG");
            QFile f(full);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // 40 bytes cover the 8-byte PNG signature and the 25-byte header chunk, plus 7 bytes
            // of the next chunk. The file is thus recognisable as PNG but has no pixel data.
            const QByteArray head = f.read(40);
            path = env.path(QStringLiteral("cut.png"));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(head);
        } else if (kind == QLatin1String("missing")) {
            path = env.path(QStringLiteral("gone.png"));
        } else if (kind == QLatin1String("folder")) {
            path = env.dir();
        }
        PictureTile tile(path, QSize(100, 100));
        QTRY_COMPARE(tile.state(), PictureTile::State::Broken);
        QVERIFY(!tile.pixmap().isNull());
        QVERIFY(tile.toolTip().startsWith(QStringLiteral("Rəsim oxunmur")));
    }

    void fileRemovedLaterShowsBrokenOnRedraw()
    {
        const QString path = writePicture(QStringLiteral("later.png"), QSize(120, 120), "PNG");
        {
            // The inner scope destroys this tile, so the next one can only get its picture from
            // the loader.
            PictureTile tile(path, QSize(100, 100));
            QTRY_COMPARE(tile.state(), PictureTile::State::Ready);
        }
        // The decoded picture is reused while the file stays as it was...
        PictureTile again(path, QSize(100, 100));
        // Compared without waiting: a fresh decode would still be loading here, so an immediate
        // Ready proves reuse.
        QCOMPARE(again.state(), PictureTile::State::Ready);
        // ...and a redraw after the file went away shows the mark, cache or not.
        QVERIFY(QFile::remove(path));
        // Again no waiting, so the missing file has to be noticed while the tile is being
        // constructed.
        PictureTile redrawn(path, QSize(100, 100));
        QCOMPARE(redrawn.state(), PictureTile::State::Broken);
    }

    void decodingHappensOffTheWindowThread()
    {
        const QString path = writePicture(QStringLiteral("big.png"), QSize(2400, 1800), "PNG");
        auto &loader = TilePictureLoader::instance();
        const QString key = TilePictureLoader::keyFor(path, QSize(100, 100));
        // Asking returns at once with "loading"; the result arrives later as a signal.
        QCOMPARE(loader.request(key, path, QSize(100, 100)), TilePictureLoader::State::Loading);
        QStringList finished;
        connect(&loader, &TilePictureLoader::finished, this, [&](const QString &k) { finished << k; });
        // Comparing the whole list also checks that the signal carries the requested key and came
        // just once.
        QTRY_COMPARE(finished, QStringList{key});
        QImage image;
        // The same key now finds the finished result and fills the image: 2400x1800 shrinks by 24
        // to 100x75.
        QCOMPARE(loader.request(key, path, QSize(100, 100), &image), TilePictureLoader::State::Ready);
        QCOMPARE(image.size(), QSize(100, 75));
        // After clear() the picture is read again from its file.
        loader.clear();
        QCOMPARE(loader.request(key, path, QSize(100, 100)), TilePictureLoader::State::Loading);
        // The list still holds the first key, so two entries mean one new decode.
        QTRY_COMPARE(finished.size(), 2);
    }

    void dialogWrapperAnswersQueuedFilesLater()
    {
        // Drops any count left from before, so the check further down sees just the two opens made
        // here.
        FileDialogs::takeOpenCount();
        FileDialogs::setNextFiles({QStringLiteral("/a.png"), QStringLiteral("/b.jpg")});
        // Queued answers are used in order, one per open; an empty list stands for a cancelled
        // dialog.
        FileDialogs::setNextFiles({});
        QList<QStringList> answers;
        FileDialogs::openImages(nullptr, this, [&](const QStringList &files) { answers << files; });
        QVERIFY(answers.isEmpty()); // never answers before returning
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first(), (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.jpg")}));
        FileDialogs::openImages(nullptr, this, [&](const QStringList &files) { answers << files; });
        QTRY_COMPARE(answers.size(), 2);
        QVERIFY(answers.last().isEmpty()); // cancelled
        QCOMPARE(FileDialogs::takeOpenCount(), 2);

        // The answer is dropped when its receiver is gone.
        bool called = false;
        auto *context = new QObject;
        FileDialogs::setNextFiles({QStringLiteral("/c.png")});
        FileDialogs::openImages(nullptr, context, [&](const QStringList &) { called = true; });
        // The receiver must go before events run, while its answer is still pending.
        delete context;
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QCOMPARE(FileDialogs::imageFilter(), QStringLiteral("Rəsimlər (*.jpg *.png *.jpeg)"));
    }
};

QTEST_MAIN(TestPictureTile)
#include "tst_picturetile.moc"
