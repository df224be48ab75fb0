#include "core/log/Console.h"
#include "core/settingspages/SampleSecrets.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/Navigator.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/CustomerTextAndTextField.h"
#include "ui/settings/ProfilScreen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Receives the files the system is asked to open.
class OpenRecorder final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to be a slot taking a QUrl, because QDesktopServices calls the handler by its name
    // through the meta-object system.
    void openFile(const QUrl &url) { opened << url; }
};

class TestProfilScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QMainWindow>();
        m_nav = new Navigator(m_window.get());
        m_window->setCentralWidget(m_nav);
        m_nav->push(new QWidget); // the menu below
        m_screen = new ProfilScreen;
        m_nav->push(m_screen);
        m_window->resize(700, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The starter is set through a static function, so it outlasts the page. The one set in a
        // test captures that test's locals by reference and must be gone before another test
        // clicks the button; cleanup runs even after a failed check.
        ProfilScreen::setExportStarterForTests({});
        m_window.reset();
    }

    void opensWithTheInitialTextsAndAMaskedPassword()
    {
        // The rows are addressed by position in the tests: 0 is Ad, 1 Soyad, 2 Mail, 3 Telefon and
        // 4 Şifrə. Reordering them on the page breaks those indexes.
        const auto rows = m_screen->findChildren<CustomerTextAndTextField *>();
        QCOMPARE(rows.size(), 5);
        const QStringList labels{u"Ad: "_s, u"Soyad: "_s, u"Mail: "_s, u"Telefon: "_s, u"Şifrə: "_s};
        const QStringList texts{u"ad"_s, u"Soyad"_s, u"Mail"_s, u"Phone"_s};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows.at(i)->label()->text(), labels.at(i));
            QCOMPARE(rows.at(i)->label()->font().bold(), true);
            QCOMPARE(rows.at(i)->hideText(), i == 4);
            // texts has four entries, so the password row at index 4 must skip this lookup and is
            // checked separately below.
            if (i < 4) {
                QCOMPARE(rows.at(i)->lineEdit()->displayText(), texts.at(i));
                continue;
            }
            QLineEdit *password = rows.at(i)->lineEdit();
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QCOMPARE(password->text(), SampleSecrets::profilePassword());
            // One bullet per character: a password of 8 characters has to display as 8 times
            // U+2022.
            QCOMPARE(password->displayText(), QString(password->text().size(), QChar(0x2022)));
        }
    }

    void emptiedFieldShowsTheHint()
    {
        const auto rows = m_screen->findChildren<CustomerTextAndTextField *>();
        for (CustomerTextAndTextField *row : rows) {
            // All five rows share this one hint, the password row included.
            QCOMPARE(row->lineEdit()->placeholderText(), u"Zəhmət olmasa adınızı yazın..."_s);
            row->lineEdit()->clear();
            QVERIFY(row->lineEdit()->text().isEmpty());
        }
        // Clearing the line edit must also reach the controller behind it, not just the widget.
        QVERIFY(m_screen->holders()->nameController->text().isEmpty());
    }

    // The same confirming green and cancelling red as the new report form.
    void buttonsWearTheFormColours_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("colour");
        // Values are streamed in the order the columns were added: first the object name, then the
        // colour.
        QTest::newRow("Dəyişmək confirms") << u"changeProfileButton"_s << QColor(0x4C, 0xAF, 0x50);
        QTest::newRow("Ləğv et cancels") << u"exportReportButton"_s << QColor(0xF4, 0x43, 0x36);
    }
    void buttonsWearTheFormColours()
    {
        QFETCH(QString, button);
        QFETCH(QColor, colour);
        auto *b = m_screen->findChild<CustomerButton *>(button);
        QVERIFY(b);
        QTRY_VERIFY(b->button()->isVisible());
        // Painted opaque, away from the caption and the rounded corners.
        const QImage shot = b->button()->grab().toImage();
        // Samples 6 pixels in from the left at half height; in an image 40 pixels high that is the
        // point (6, 20).
        const QColor painted = shot.pixelColor(6, shot.height() / 2);
        // HexArgb includes the alpha channel, so the green must read #ff4caf50 and a translucent
        // fill would fail.
        QCOMPARE(painted.name(QColor::HexArgb), colour.name(QColor::HexArgb));
    }

    void change_writesTheTypedNameOnly()
    {
        QLineEdit *name = m_screen->findChildren<CustomerTextAndTextField *>().first()->lineEdit();
        // Selects the starting text "ad" so that typing replaces it instead of adding to it.
        name->selectAll();
        name->setFocus();
        TestUtil::typeText(name, u"Rövşən"_s);
        ConsoleCapture console;
        QTest::mouseClick(m_screen->findChild<CustomerButton *>(u"changeProfileButton"_s)->button(), Qt::LeftButton);
        // Compares the whole list: exactly one line, holding the name, so none of the other fields
        // was written.
        QCOMPARE(console.lines, QStringList{u"Rövşən"_s});
        QCOMPARE(name->text(), u"Rövşən"_s);
        QCOMPARE(m_nav->top(), m_screen);
        // The password never reaches the console.
        for (const QString &line : console.lines)
            QVERIFY(!line.contains(SampleSecrets::profilePassword()));
    }

    void cancel_startsTheExportAndStays()
    {
        int started = 0;
        QWidget *context = nullptr;
        // Takes the place of the real export, so this test just counts the calls and notes which
        // widget was passed.
        ProfilScreen::setExportStarterForTests([&](QWidget *w) {
            ++started;
            context = w;
        });
        ConsoleCapture console;
        auto *cancel = m_screen->findChild<CustomerButton *>(u"exportReportButton"_s);
        QVERIFY(cancel);
        QCOMPARE(cancel->button()->text(), u"Ləğv et"_s);
        QTest::mouseClick(cancel->button(), Qt::LeftButton);
        QCOMPARE(started, 1);
        QCOMPARE(context, m_screen);
        QCOMPARE(m_nav->top(), m_screen);
        QVERIFY(console.lines.isEmpty());
    }

    // The real export: the workbook is written and handed to the system to
    // open; the page stays as it was and none of its texts reach the file.
    void cancel_writesAndOpensTheWorkbook()
    {
        OpenRecorder recorder;
        // Sends file URLs to the recorder, so no desktop application is started for the workbook.
        QDesktopServices::setUrlHandler(u"file"_s, &recorder, "openFile");
        QLineEdit *name = m_screen->findChildren<CustomerTextAndTextField *>().first()->lineEdit();
        // A distinctive text, so that finding it in the workbook could not be a coincidence.
        name->setText(u"Profilmətni"_s);
        auto *cancel = m_screen->findChild<CustomerButton *>(u"exportReportButton"_s);
        QTest::mouseClick(cancel->button(), Qt::LeftButton);
        QCOMPARE(m_nav->top(), m_screen); // returned at once, page still open
        // The file is written after the click has returned, hence a wait of up to 20 seconds for
        // the open request.
        const bool opened = QTest::qWaitFor([&] { return !recorder.opened.isEmpty(); }, 20000);
        // Removed before the check, because a failing QVERIFY returns at once and would leave the
        // handler registered.
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QVERIFY(opened);
        const QString path = recorder.opened.first().toLocalFile();
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QCOMPARE(name->text(), u"Profilmətni"_s);

        // The workbook is a zip archive. The script gets its path as argv[1] and the two texts
        // after it, and prints how many .xml entries contain either text as UTF-8.
        QProcess py;
        py.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, u"import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                           u"print(sum(1 for n in z.namelist() if n.endswith('.xml') and "
                           u"any(t.encode() in z.read(n) for t in sys.argv[2:])))"_s,
                  path, u"Profilmətni"_s, SampleSecrets::profilePassword()});
        QVERIFY(py.waitForFinished(30000));
        // The expected output is 0. A script that fails prints no count, and the empty output
        // fails the comparison too.
        QCOMPARE(py.readAllStandardOutput().trimmed(), QByteArray("0"));
    }

    void textsLiveWithThePageObject()
    {
        // Declared before both pages and shared by them, so the text typed into the first is there
        // for the second.
        ProfilScreen::Holders holders;
        auto *first = new ProfilScreen(&holders);
        m_nav->push(first);
        first->findChildren<CustomerTextAndTextField *>().at(2)->lineEdit()->setText(u"r@zavod.az"_s);
        m_nav->pop();
        auto *again = new ProfilScreen(&holders);
        m_nav->push(again);
        QCOMPARE(again->findChildren<CustomerTextAndTextField *>().at(2)->lineEdit()->text(), u"r@zavod.az"_s);
        // The page was given a pointer to the local holders, so it is popped before they go out of
        // scope.
        m_nav->pop();
    }

private:
    TestEnv m_env;
    std::unique_ptr<QMainWindow> m_window;
    Navigator *m_nav = nullptr;
    ProfilScreen *m_screen = nullptr;
};

// The moc output must be included here, as both Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestProfilScreen)
#include "tst_profilscreen.moc"
