// The draft survives a kill -9 mid-typing. The test starts itself again as a
// child process that opens the real new report form offscreen and types into
// its title field; the child reports every letter typed, the parent kills it
// with SIGKILL, then opens the form again on the same data folder, as the
// next start of the program would, and takes the offered draft back.
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/Navigator.h"
#include "ui/common/TextEditingController.h"
#include "ui/common/Theme.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/newreport/elements/CustomertextFormField.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
const QString kLetters = QStringLiteral("əğışçöüƏĞIŞÇÖÜ abc");

QString typedText(int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += kLetters.at(i % kLetters.size());
    return out;
}

// The child: the real form, typed into until it is killed.
int runTypingChild(const QString &folder)
{
    QStandardPaths::setTestModeEnabled(true);
    AppSettings::instance().useFile(folder + QStringLiteral("/settings.ini"));
    AppSettings::instance().setValue(AppSettings::Key::LocalStoreFolder, QString(folder + QStringLiteral("/data")));
    registerControllers();
    Theme::apply(*qApp);
    QMainWindow window;
    auto *nav = new Navigator(&window);
    window.setCentralWidget(nav);
    auto *form = new NewDiscrepancy;
    nav->clearAndShow(form);
    window.resize(900, 800);
    window.show();
    QPlainTextEdit *editor = form->findChild<CustomertextFormField *>(QStringLiteral("titleField"))->editor();
    editor->setFocus();
    int typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, &window, [&] {
        TestUtil::typeText(editor, QString(kLetters.at(typed % kLetters.size())));
        ++typed;
        std::printf("typed %d\n", typed);
        std::fflush(stdout);
    });
    typing.start(10);
    return QApplication::exec();
}
} // namespace

class TestDraftCrash : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { Theme::apply(*qApp); }

    void draftSurvivesKillNineMidTyping()
    {
        const QString folder = env.path(QStringLiteral("child"));
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({ QStringLiteral("--child-type"), folder });
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted());

        // Every report line with the time it arrived.
        QList<std::pair<int, qint64>> seen;
        QElapsedTimer clock;
        clock.start();
        QByteArray pending;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && (seen.isEmpty() || clock.elapsed() - seen.first().second < 2500)) {
            child.waitForReadyRead(100);
            pending += child.readAllStandardOutput();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("typed "))
                    seen.append({ line.mid(6).toInt(), clock.elapsed() });
            }
            QVERIFY2(child.state() == QProcess::Running, "the typing child ended by itself");
        }
        QVERIFY2(seen.size() > 50, "the child typed too little to judge");
        const qint64 killedAt = clock.elapsed();
        child.kill(); // SIGKILL: no flush, no destructor
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Typed more than a second before the kill: must be in the saved draft.
        int mustHave = 0;
        for (const auto &[n, at] : std::as_const(seen))
            if (at <= killedAt - 1000)
                mustHave = n;
        const int lastTyped = seen.last().first;
        QVERIFY(mustHave > 0);

        // The next start: the same data folder, a new run of the controllers.
        AppSettings::instance().setValue(AppSettings::Key::LocalStoreFolder, QString(folder + QStringLiteral("/data")));
        LocalReports::resetForTests();
        ControllerRegistry::instance().reset();
        registerControllers();
        const auto saved = LocalReports::instance().store().loadDraft();
        QVERIFY2(saved, "no draft after the kill");
        QVERIFY2(saved->title.size() >= mustHave,
            qPrintable(QStringLiteral("saved %1 letters, %2 were typed a second before the kill")
                           .arg(saved->title.size())
                           .arg(mustHave)));
        QVERIFY(saved->title.size() <= lastTyped + 1);
        QCOMPARE(saved->title, typedText(static_cast<int>(saved->title.size())));

        QMainWindow window;
        auto *nav = new Navigator(&window);
        window.setCentralWidget(nav);
        auto *form = new NewDiscrepancy;
        nav->clearAndShow(form);
        window.resize(900, 800);
        window.show();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = form->findChild<QMessageBox *>(QStringLiteral("restoreDraftBox"))) && box->isVisible());
        box->findChild<QPushButton *>(QStringLiteral("restoreDraftButton"))->click();
        QTRY_COMPARE(form->titleController->text(), saved->title);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype child = args.indexOf(QStringLiteral("--child-type"));
    if (child >= 0 && child + 1 < args.size())
        return runTypingChild(args.at(child + 1));
    TestDraftCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_draftcrash.moc"
