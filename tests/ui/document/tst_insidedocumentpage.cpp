/*
 * Checks the document page as a user meets it, with its pictures fetched over HTTP from local
 * servers. The picture addresses go into AppSettings before a page is built; the page's picture
 * boxes then get their pictures through the shared ImageLoader and end as loaded or failed. The
 * loader, the settings and the controller registry outlive a single page, so they are put back
 * around each test. Downloads, fades, layout and deletion run through the event loop, which is why
 * many results are polled rather than read once.
 */
#include "core/inbox/ImageList.h"
#include "core/inbox/InsideDocumentPageController.h"
#include "core/log/Console.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppBarWidget.h"
#include "ui/common/Navigator.h"
#include "ui/document/CustomerImage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/HeaderTitle.h"
#include "ui/document/ImageLoader.h"
#include "ui/document/InsideDocumentPage.h"
#include "ui/document/PictureDialog.h"
#include "ui/document/PictureView.h"
#include "ui/document/PlaceholderTexts.h"
#include "ui/document/TwoStringWithRowAndExpanded.h"

#include <QBuffer>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Encodes a one-coloured picture in memory, so the servers need no files. The format decides the
// depth of the PNG: QImage::Format_RGBA64 is written with 16 bits per channel.
QByteArray png(QColor color, QSize size = QSize(40, 30), QImage::Format format = QImage::Format_RGB32)
{
    QImage img(size, format);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A main window with the page on its navigator. nav is declared after window because it is created
// as its child. page is a QPointer, so it turns null once the page is deleted, which a test can
// wait for.
struct Window
{
    QMainWindow window;
    Navigator *nav = new Navigator(&window);
    QPointer<InsideDocumentPage> page;
    explicit Window(QSize size, QWidget *below = nullptr)
    {
        window.setCentralWidget(nav);
        if (below)
            nav->clearAndShow(below);
        page = new InsideDocumentPage;
        nav->push(page);
        window.resize(size);
        window.show();
    }
};

// Collects the texts of all labels below w at any depth. Hidden labels are included, so an empty
// list means that none exist.
QStringList labelsOf(QWidget *w)
{
    QStringList out;
    const auto labels = w->findChildren<QLabel *>();
    for (QLabel *l : labels)
        out << l->text();
    return out;
}
} // namespace

class TestInsideDocumentPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Sets up the answers the tests choose from: a valid picture, a 404, and a body that claims to
    // be a PNG with status 200 but cannot be decoded. The last one has to fail at decoding, not at
    // the HTTP status.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_good.setDefaultAnswer({200, "image/png", png(Qt::darkGreen)});
        m_missing.setDefaultAnswer({404, "text/plain", "no such picture"});
        m_garbage.setDefaultAnswer({200, "image/png", "this is not a picture"});
    }
    void cleanupTestCase() { m_env.reset(); }
    // Runs before each test and each data row. The loader must be idle before the cache is
    // cleared, since a late download could otherwise fill it again. The byte limit and the timeout
    // are set back because some tests lower them.
    void init()
    {
        TestEnv::freshRegistry();
        QTRY_VERIFY(ImageLoader::instance().isIdle()); // nothing left over from an earlier test
        ImageLoader::instance().clearCache();
        ImageLoader::instance().setCacheLimitBytes(ImageLoader::kDefaultCacheBytes);
        ImageLoader::instance().setTimeoutMs(20000);
        setPictures(url(m_good, "a.png"), url(m_missing, "b.png"));
    }
    void cleanup() { AppSettings::instance().clearOverrides(); }

    void headerPanelTogglesItsTitleAndWritesTheState()
    {
        Window w(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Panel 0 is the header, the one panel of the four that starts open. While it is open its
        // title line holds no label; the title appears on closing.
        ExpandablePanel *header = w.page->panel(0);
        QVERIFY(header->isOpen());
        QVERIFY(!qobject_cast<HeaderTitle *>(header->title()));
        QVERIFY(labelsOf(header->titleLine()).isEmpty());
        ConsoleCapture capture;
        QTest::mouseClick(header->titleLine(), Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(!header->isOpen());
        QVERIFY(!Get::find<InsideDocumentPageController>().headerChek());
        QCOMPARE(labelsOf(header->titleLine()), (QStringList{u"UYĞUNSUZLUQ HESABATI"_s, u"NONCONFORMITY REPORT"_s}));
        // The line holds the flag's value from before the click: closing writes "true" although
        // headerChek() is already false, and reopening writes "false".
        QCOMPARE(capture.lines, QStringList{u"true"_s});
        QTest::mouseClick(header->titleLine(), Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(header->isOpen());
        QTRY_VERIFY(labelsOf(header->titleLine()).isEmpty());
        QCOMPARE(capture.lines, (QStringList{u"true"_s, u"false"_s}));
    }

    // The open state lives in the controller, not in the page, so a page built after the change
    // must come up closed without any click.
    void reopenedPageKeepsTheHeaderState()
    {
        Get::find<InsideDocumentPageController>().changeHeaderChek(); // closed on an earlier visit
        Window w(QSize(900, 800));
        QVERIFY(!w.page->panel(0)->isOpen());
        QVERIFY(qobject_cast<HeaderTitle *>(w.page->panel(0)->title()));
    }

    void otherPanelsStartClosedAndOpenOnClick()
    {
        Window w(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QStringList titles{u"TAPINTININ AÇIQLAMASI"_s, u"KÖK SƏBƏB ANALİZİ / ROOT CAUSE ANALYSIS (RCA)"_s,
                                 u"DÜZƏLTMƏ / DÜZƏLDİCİ TƏDBİR / CORRECTION / CORRECTIVE  ACTION"_s};
        // Panel 0 is the header, so panel i has its title at index i - 1. The content of a closed
        // panel exists already and is only hidden.
        for (int i = 1; i <= 3; ++i) {
            ExpandablePanel *p = w.page->panel(i);
            QVERIFY(!p->isOpen());
            QVERIFY(!p->content()->isVisible());
            QCOMPARE(labelsOf(p->titleLine()), QStringList{titles.at(i - 1)});
            QTest::mouseClick(p->titleLine(), Qt::LeftButton, {}, QPoint(30, 20));
            QVERIFY(p->isOpen());
            QVERIFY(p->content()->isVisible());
        }
        // texts of the root cause panel, in order
        QStringList rows;
        const auto expanded = w.page->panel(2)->findChildren<TwoStringWithRowAndExpanded *>();
        for (auto *e : expanded)
            rows << e->title();
        QCOMPARE(rows, (QStringList{u"Tələb olunur? \nRequired?"_s, u"Səbəblər/Causes"_s, u"digər / other:"_s,
                                    u"Kök səbəb analiz komanda üzvləri\nRoot Cause Analyse Team members:"_s}));
        QCOMPARE(expanded.at(2)->value(), PlaceholderTexts::textA());
        QCOMPARE(expanded.at(2)->valueFlex(), 4);
    }

    void everyCardPaintsWhiteWithRoundedCorners()
    {
        Window w(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        for (int i = 0; i <= 3; ++i)
            w.page->panel(i)->setOpen(true);
        QList<QFrame *> cards;
        // each kind of card, under the name it gives itself after taking the card look
        for (const char *name :
             {"headerRightInfo", "headerTimeAndName", "headerWhom", "applies", "typeOfDiscovery", "cardText"}) {
            const auto found = w.page->findChildren<QFrame *>(QLatin1String(name));
            QVERIFY2(!found.isEmpty(), name);
            cards << found;
        }
        const QRgb white = qRgb(255, 255, 255);
        for (QFrame *card : std::as_const(cards)) {
            QTRY_VERIFY(card->isVisibleTo(w.page) && card->height() > 8);
            // The card alone over a transparent ground, without its shadow: its own
            // background shows in the margin around its content, its rounded
            // corners stay see-through.
            QImage img(card->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QVERIFY(card->graphicsEffect());
            // The shadow is switched off only while rendering, as it would paint into the corners.
            // Without the DrawWindowBackground flag, what the card does not paint itself stays
            // transparent.
            card->graphicsEffect()->setEnabled(false);
            card->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            card->graphicsEffect()->setEnabled(true);
            const QString what = card->objectName();
            // Samples at half height, 2 pixels in from either side; for a width of 300 these are x
            // = 2 and x = 297. white has full alpha, so a half transparent background fails too.
            QVERIFY2(img.pixel(2, img.height() / 2) == white, qPrintable(what + u" is not white"_s));
            QVERIFY2(img.pixel(img.width() - 3, img.height() / 2) == white, qPrintable(what));
            // Anything below full alpha passes, because smoothing can leave a rounded corner pixel
            // partly covered.
            QVERIFY2(qAlpha(img.pixel(0, 0)) < 255, qPrintable(what + u" has square corners"_s));
        }
    }

    void topBarOnlyOnWindowsThatAreNotTiny_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bar");
        // One short side is enough to hide the bar: 200x800 fails by width alone and 800x280 by
        // height alone, while 400 wide still shows it.
        QTest::newRow("800x800") << QSize(800, 800) << true;
        QTest::newRow("400x800") << QSize(400, 800) << true;
        QTest::newRow("200x800") << QSize(200, 800) << false;
        QTest::newRow("800x280") << QSize(800, 280) << false;
    }
    void topBarOnlyOnWindowsThatAreNotTiny()
    {
        QFETCH(QSize, size);
        QFETCH(bool, bar);
        Window w(size, new QLabel(u"below"_s));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *section = w.page->findChild<AppBarSection *>();
        QCOMPARE(section->height(), AppBarSection::kHeight);
        QTRY_COMPARE(section->appBar()->isVisibleTo(w.page), bar);
        QCOMPARE(section->appBar()->pageKind(), AppBarWidget::PageKind::Inner);
        if (!bar)
            return;
        // only the back arrow
        for (const char *name : {"menuButton", "newReportButton", "logoutButton"})
            QVERIFY(!w.page->findChild<QToolButton *>(QLatin1String(name))->isVisibleTo(w.page));
        auto *back = w.page->findChild<QToolButton *>(u"backButton"_s);
        QVERIFY(back->isVisibleTo(w.page));
        QTest::mouseClick(back, Qt::LeftButton);
        // The navigator drops the page at once, but its deletion may come later, so the QPointer
        // is polled.
        QCOMPARE(w.nav->depth(), 1);
        QTRY_VERIFY(w.page.isNull());
    }

    void twentySixPicturesAlternateAndLoadOrFail()
    {
        // The servers live as long as the test object and their request lists keep growing, so
        // only differences are compared.
        const int before = int(m_good.requests.size() + m_missing.requests.size());
        const int goodBefore = int(m_good.requests.size());
        Window w(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const auto images = w.page->findChildren<CustomerImage *>();
        QCOMPARE(images.size(), 26);
        for (int i = 0; i < images.size(); ++i) {
            QCOMPARE(images.at(i)->image().path, i % 2 == 0 ? url(m_good, "a.png") : url(m_missing, "b.png"));
            QCOMPARE(images.at(i)->size(), QSize(240, 160)); // 0.2 W x 0.2 H
        }
        for (CustomerImage *image : images) {
            const auto expected = image->image().path.endsWith(u"a.png"_s) ? PictureView::State::Loaded
                                                                            : PictureView::State::Failed;
            QTRY_COMPARE(image->view()->state(), expected);
        }
        QTRY_COMPARE(images.first()->view()->opacity(), 1.0); // faded in
        // one request per address, however many boxes wait for it
        QCOMPARE(int(m_good.requests.size() + m_missing.requests.size()) - before, 2);
        QVERIFY(images.at(1)->view()->accessibleName().contains(u"yüklənmədi"_s));
        // a second opening shows the cached picture at once
        Window again(QSize(1200, 800));
        // Read without waiting: a cached picture must be there as soon as the page is built. The
        // count that follows covers m_good only, so it says nothing about the failed address.
        const auto cached = again.page->findChildren<CustomerImage *>();
        QCOMPARE(cached.first()->view()->state(), PictureView::State::Loaded);
        QCOMPARE(int(m_good.requests.size()), goodBefore + 1);
    }

    void pictureTheCacheCannotKeepIsStillShownAndTooManyPixelsFail()
    {
        // A cache of 8 KiB admits pictures up to 2,048 pixels. A 16-bit picture of
        // 1,200 pixels passes that check but decodes to 9,600 bytes, more than the
        // cache holds; 2,400 pixels are refused before decoding.
        ImageLoader::instance().setCacheLimitBytes(8 * 1024);
        // 8 * 1024 = 8192 bytes at 4 bytes per pixel give 2048 pixels.
        QCOMPARE(ImageLoader::instance().maxPixels(), qint64(2048));
        // Servers of its own, so the request counts start at zero. They are declared before the
        // window and thus outlive the page that loads from them.
        ScriptedServer deep;
        deep.setDefaultAnswer({200, "image/png", png(Qt::darkBlue, QSize(40, 30), QImage::Format_RGBA64)});
        ScriptedServer wide;
        wide.setDefaultAnswer({200, "image/png", png(Qt::darkRed, QSize(60, 40))});
        setPictures(url(deep, "deep.png"), url(wide, "wide.png"));
        Window w(QSize(1200, 800));
        const auto images = w.page->findChildren<CustomerImage *>();
        QCOMPARE(images.size(), 26);
        for (CustomerImage *image : images) {
            const bool deepOne = image->image().path.endsWith(u"deep.png"_s);
            QTRY_COMPARE(image->view()->state(), deepOne ? PictureView::State::Loaded : PictureView::State::Failed);
        }
        QVERIFY(!ImageLoader::instance().cached(url(deep, "deep.png"), nullptr));
        QCOMPARE(int(deep.requests.size()), 1); // every waiting box was served by one download
        QCOMPARE(int(wide.requests.size()), 1);
        // the picture itself is drawn, not the broken mark
        PictureView *view = images.first()->view();
        // Grabbed only at full opacity, as the fade would mix the colour with the background.
        QTRY_COMPARE(view->opacity(), 1.0);
        const QImage shot = view->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.rect().center())), QColor(Qt::darkBlue));
    }

    void samplePicturesFromTheCatalogueServer()
    {
        // The port is read only after start() has succeeded, so the addresses are built
        // afterwards. Declared before the window, the server outlives the page.
        CatalogueServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString base = u"http://127.0.0.1:%1/static/"_s.arg(server.port());
        setPictures(base + u"sample-1.jpg"_s, base + u"sample-2.jpg"_s);
        Window w(QSize(700, 800));
        const auto images = w.page->findChildren<CustomerImage *>();
        QCOMPARE(images.size(), 26);
        for (CustomerImage *image : images)
            QTRY_COMPARE(image->view()->state(), PictureView::State::Loaded);
        QImage first;
        QVERIFY(ImageLoader::instance().cached(base + u"sample-1.jpg"_s, &first));
        QVERIFY(!first.isNull());
    }

    void unreadableOrHangingPicturesEndInTheBrokenMark_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("garbage body") << 0;
        QTest::newRow("server never answers") << 1;
        QTest::newRow("nobody listening") << 2;
        QTest::newRow("not an address") << 3;
    }
    void unreadableOrHangingPicturesEndInTheBrokenMark()
    {
        QFETCH(int, kind);
        ScriptedServer hanging;
        hanging.setDefaultAnswer({200, "image/png", "", true});
        QString address;
        switch (kind) {
        case 0: address = url(m_garbage, "c.png"); break;
        case 1:
            // The 20,000 ms from init() would outlast the 10,000 ms wait at the end, so the
            // request has to give up sooner.
            ImageLoader::instance().setTimeoutMs(300);
            address = url(hanging, "d.png");
            break;
        case 2: {
            // Listening on port 0 lets the system pick a free port. The probe is destroyed on
            // leaving this block, before the page is built.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            address = u"http://127.0.0.1:%1/e.png"_s.arg(probe.serverPort());
            break; // closed again: the port refuses
        }
        default: address = u"::nonsense"_s; break;
        }
        setPictures(address, address);
        Window w(QSize(900, 800));
        const auto images = w.page->findChildren<CustomerImage *>();
        QCOMPARE(images.size(), 26);
        for (CustomerImage *image : images)
            QTRY_COMPARE_WITH_TIMEOUT(image->view()->state(), PictureView::State::Failed, 10000);
    }

    void pictureOpensInADialogThatClosesOnAClickOutside()
    {
        Window w(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Panels 1 to 3 start closed, so this one is opened to bring the picture on screen for the
        // click.
        w.page->panel(1)->setOpen(true);
        auto *image = w.page->findChildren<CustomerImage *>().first();
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(20, 20));
        PictureDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = w.window.findChild<PictureDialog *>()) && dialog->isVisible());
        QPointer<PictureDialog> guard(dialog);
        QCOMPARE(dialog->view()->url(), image->image().path);
        // The dialog covers the whole window, so a click beside the picture still lands on the
        // dialog, which has to tell the two apart by position.
        QCOMPARE(dialog->size(), w.window.size());
        QCOMPARE(dialog->pictureRect(), dialog->rect().adjusted(40, 24, -40, -24));
        QTRY_COMPARE(dialog->view()->state(), PictureView::State::Loaded);
        // a click on the picture keeps it, a click beside it closes the dialog
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->pictureRect().center());
        QVERIFY(dialog->isVisible());
        // In a 1200x800 window the picture area is 1120x752 from (40, 24), so (10, 10) lies in the
        // margin.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        // Closing must also delete the dialog, or each picture looked at would leave one behind in
        // the window.
        QTRY_VERIFY(guard.isNull());
    }

private:
    static QString url(const ScriptedServer &server, const char *name)
    {
        return u"http://127.0.0.1:%1/static/"_s.arg(server.serverPort()) + QLatin1String(name);
    }
    // Tests call this before they create a Window, so the page is built with the new addresses.
    // Boxes with an even index show a, the others b.
    static void setPictures(const QString &a, const QString &b)
    {
        AppSettings::instance().setOverride(AppSettings::Key::SamplePictureUrls, QStringList{a, b});
    }

    std::unique_ptr<TestEnv> m_env;
    ScriptedServer m_good;
    ScriptedServer m_missing;
    ScriptedServer m_garbage;
};

QTEST_MAIN(TestInsideDocumentPage)
#include "tst_insidedocumentpage.moc"
