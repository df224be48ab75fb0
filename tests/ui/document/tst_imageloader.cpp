// The picture loader's redirects: the session's Authorization, which the
// report server's photos carry, never follows a redirect to another origin;
// a picture moved within its origin still loads.
#include "support/ScriptedServer.h"
#include "ui/document/ImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// QBuffer writes straight into the local byte array, so the encoded PNG is complete once save()
// returns, with no file on disk.
QByteArray png()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The rows share the one ImageLoader instance, so what a row sets in it would reach the next
// unless cleanup() takes it back.
class TestImageLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row, also after a failed one. A provider left behind would
    // still hold the address of a server that is gone, and a cached picture could answer without a
    // request.
    void cleanup()
    {
        ImageLoader::instance().setHeaderProvider({});
        ImageLoader::instance().clearCache();
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("loads");
        QTest::newRow("token, within the origin") << true << true << true;
        QTest::newRow("token, to another origin") << true << false << false;
        QTest::newRow("no token, to another origin") << false << false << true;
    }
    void redirects()
    {
        QFETCH(bool, withToken);
        QFETCH(bool, sameOrigin);
        QFETCH(bool, loads);
        ScriptedServer server;
        ScriptedServer elsewhere;
        // The first request goes to server in all rows; target is only where its 302 points.
        ScriptedServer &target = sameOrigin ? server : elsewhere;
        const QByteArray moved = target.baseUrl().toUtf8() + "/moved.png";
        server.setAnswerFor("/brenmor/photo.png", ScriptedServer::redirect(302, moved));
        ScriptedServer::Answer picture;
        picture.contentType = "image/png";
        picture.body = png();
        server.setAnswerFor("/brenmor/moved.png", picture);
        elsewhere.setDefaultAnswer(picture);
        const QUrl base(server.baseUrl());
        // The provider compares the port as well as the host, since two servers on one machine may
        // differ in nothing else.
        if (withToken)
            ImageLoader::instance().setHeaderProvider([base](const QUrl &url) {
                QList<QPair<QByteArray, QByteArray>> headers;
                if (url.host() == base.host() && url.port() == base.port())
                    headers.append({ QByteArray("Authorization"), QByteArray("Bearer photo-token") });
                return headers;
            });
        const QString url = server.baseUrl() + QStringLiteral("/photo.png");
        QSignalSpy loaded(&ImageLoader::instance(), &ImageLoader::loaded);
        QSignalSpy failed(&ImageLoader::instance(), &ImageLoader::failed);
        // The expectation must stand before the request. Qt Test fails the row if the warning
        // never comes, and escape() keeps the dots of the address from matching other characters.
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^the server redirected to ")
                    + QRegularExpression::escape(QString::fromUtf8(moved))));
        ImageLoader::instance().request(url);
        // Waiting for the sum ends on either signal, so a wrong outcome is reported by the next
        // comparison instead of as a timeout.
        QTRY_COMPARE(loaded.count() + failed.count(), 1);
        QCOMPARE(loaded.count(), loads ? 1 : 0);
        // At the other origin a request to whatever path counts: the refused row expects 0 there,
        // the row without a token 1.
        const qsizetype arrived
            = sameOrigin ? server.requestsTo("/brenmor/moved.png").size() : elsewhere.requests.size();
        QCOMPARE(arrived, loads ? 1 : 0);
        if (loads && withToken)
            QVERIFY(server.requestsTo("/brenmor/moved.png").first().raw.contains("Authorization: Bearer photo-token"));
        if (!loads)
            QVERIFY2(failed.first().at(1).toString().startsWith(QStringLiteral("the server redirected to")),
                qPrintable(failed.first().at(1).toString()));
        for (const auto &r : elsewhere.requests)
            QVERIFY(!r.raw.contains("Authorization"));
    }
};

QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
