// The inbox, the detail page and the ordinary user's page over the server's
// reports: an in-process report server on a temporary database with the
// sample reports, one report taken through the workflow and one accepted
// report with its root cause being filled.
#include "Gallery.h"

#include "ReportTestServer.h"

#include "core/inbox/DocumentController.h"
#include "core/network/HttpClient.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportsClient.h"
#include "core/settings/AppSettings.h"
#include "ui/admin/AdminPage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/ReportDetailPage.h"
#include "ui/document/SignatureDialog.h"
#include "ui/users/UserPage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
struct Reports
{
    // Declared before the server, so it is destroyed after it: the database and the photos stay in
    // place for as long as the server exists.
    QTemporaryDir dir;
    ReportTestServer server;
    int approved = 0; // taken through the whole workflow
    int accepted = 0; // accepted, root cause half filled
    bool ok = false;

    QByteArray exchange(const QByteArray &method, const QByteArray &path, const QJsonObject &body)
    {
        const HttpAnswer a = httpExchange(server.port(), method, path, ReportTestServer::adminToken,
                                          "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact));
        return a.body;
    }
    // Asks the server for the report's present version, giving 0 when the answer holds none. step
    // and edit both call it just before they write, so that a write carries the version left by
    // the one before it.
    int version(int id)
    {
        return httpExchange(server.port(), "GET", "/brenmor/reports/" + QByteArray::number(id),
                            ReportTestServer::adminToken)
            .object()
            .value(QStringLiteral("version"))
            .toInt();
    }
    // Moves a report one step through the workflow as the administrator. The comment is sent only
    // when there is one, so accept, submit and approve go without that field.
    void step(int id, const QString &action, const QString &comment = {})
    {
        QJsonObject t{{QStringLiteral("action"), action}, {QStringLiteral("version"), version(id)}};
        if (!comment.isEmpty())
            t.insert(QStringLiteral("comment"), comment);
        // These two actions carry the signing password; accept and submit are sent without it.
        if (action == QLatin1String("approve") || action == QLatin1String("return"))
            t.insert(QStringLiteral("password"), QStringLiteral("right-password"));
        exchange("POST", "/brenmor/reports/" + QByteArray::number(id) + "/transitions", t);
    }
    // The fields are taken by value, so the version can be added without changing the caller's
    // object.
    void edit(int id, QJsonObject fields)
    {
        fields.insert(QStringLiteral("version"), version(id));
        exchange("PATCH", "/brenmor/reports/" + QByteArray::number(id), fields);
    }
    // Gives the id of the first record in a catalogue, or an empty string when the list is empty.
    // Which record that is depends on the order the server lists them in.
    QString recordId(const QByteArray &catalogue)
    {
        const QJsonArray all
            = QJsonDocument::fromJson(httpExchange(server.port(), "GET", "/brenmor/" + catalogue + "/all", {}).body)
                  .array();
        return all.isEmpty() ? QString() : all.first().toObject().value(QStringLiteral("id")).toString();
    }

    // Builds the whole story once. If the server doesn't start, the constructor returns early with
    // both ids still 0 and ok still false.
    Reports()
    {
        QString error;
        if (!server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("reports.db")),
                          dir.filePath(QStringLiteral("photos")), &error))
            return;
        ReportFixtures::installSamples(server);
        ReportFixtures::addRecord(server.port(), "causes", QStringLiteral("AVADANLIQ XƏTASI / EQUIPMENT FAILURE"));
        ReportFixtures::addRecord(server.port(), "causes", QStringLiteral("İNSAN XƏTASI / HUMAN ERROR"));
        ReportFixtures::addRecord(server.port(), "section", QStringLiteral("KEYFIYYƏT"));
        // Read after the records were added, since the root cause below refers to them by id.
        const QString cause = recordId("causes");
        const QString section = recordId("section");
        // Filed with the user's token, while step and edit act with the administrator's, so the
        // report passes from one side to the other as in real use.
        approved = ReportFixtures::file(server.port(), ReportTestServer::userToken,
                                        QStringLiteral("Ultrasəs cihazında kalibrləmə xətası"), 3);
        step(approved, QStringLiteral("accept"));
        // The root cause, the action, the person and the due date are filled in after the report
        // is accepted and before it is submitted.
        edit(approved, {{QStringLiteral("rootCause"),
                         QJsonObject{{QStringLiteral("causeId"), cause},
                                     {QStringLiteral("sectionId"), section},
                                     {QStringLiteral("whys"), QJsonArray{QStringLiteral("Cihaz vaxtında yoxlanılmayıb"),
                                                                         QStringLiteral("Yoxlama planı yenilənməyib"),
                                                                         QStringLiteral("Planın sahibi təyin olunmayıb")}}}},
                        {QStringLiteral("correctiveAction"),
                         QStringLiteral("Kalibrləmə planı yenilənsin, cihaz yenidən yoxlansın.")},
                        {QStringLiteral("responsiblePerson"), QStringLiteral("Zamir Orxalov")},
                        {QStringLiteral("actionDueDate"), QStringLiteral("2026-12-30")}});
        step(approved, QStringLiteral("submit"));
        // A detour on purpose: submitted, returned with a comment, then submitted again, so the
        // history box has more to show than one straight pass to approval.
        step(approved, QStringLiteral("return"), QStringLiteral("Səbəb zənciri natamamdır."));
        step(approved, QStringLiteral("submit"));
        // The effectiveness check is written between the second submit and the approval.
        edit(approved, {{QStringLiteral("effectivenessCheck"), QStringLiteral("Təkrar ölçmələr etalona uyğundur.")}});
        step(approved, QStringLiteral("approve"));
        accepted = ReportFixtures::file(server.port(), ReportTestServer::userToken,
                                        QStringLiteral("Qaynaq tikişində çat"), 2);
        // This report goes no further than accept, which leaves its page with work still open; the
        // header, root cause and actions shots use it.
        step(accepted, QStringLiteral("accept"));
        ok = true;
    }
};

// Started on the first call and shared by all report shots for the rest of the run. A shot that
// changed a report would therefore change what later shots show, in every later size too.
Reports &reports()
{
    static Reports r;
    return r;
}

QString baseUrl()
{
    return ReportFixtures::baseUrl(reports().server.port());
}

// The clients are kept by token and survive the registry reset that main makes between pictures,
// so a page or controller can hold a plain pointer to one.
ReportsClient *client(const char *token)
{
    // One client per token for the whole run; the pages only borrow them.
    static QHash<QByteArray, ReportsClient *> clients;
    // A token seen for the first time gets a null pointer in the table, and the reference lets the
    // new client be stored in that same place.
    ReportsClient *&c = clients[QByteArray(token)];
    if (!c) {
        auto *http = new HttpClient(baseUrl(), qApp);
        // The token is copied into the function object, so the client doesn't depend on the
        // caller's character array.
        c = new ReportsClient(*http, [t = QString::fromLatin1(token)] { return t; }, qApp);
    }
    return c;
}

// The registry's inbox and catalogues over the report server, as `token`.
void useServer(const char *token)
{
    // Called from the builders, thus after main has restored the base address and registered the
    // ordinary controllers in the same pass. Any earlier and both settings made here would be
    // overwritten.
    reports();
    AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, baseUrl());
    ReportsClient *c = client(token);
    ControllerRegistry::instance().put<DocumentController>([c] { return new DocumentController(c); },
                                                           "DocumentController");
}

// The detail page gets its client directly, not through the registry; useServer still runs first
// so that the rest of the page's lookups meet the report server's address.
QWidget *detail(int id)
{
    useServer(ReportTestServer::adminToken);
    return new ReportDetailPage(*client(ReportTestServer::adminToken), id, true);
}

// Brings the named widget into view inside the page's scroll area. If the page is of another type,
// or no widget has that name, the view stays where it is and the picture is still taken.
void scrollTo(QWidget *top, const char *name)
{
    auto *page = qobject_cast<ReportDetailPage *>(top);
    if (!page)
        return;
    // Opens panels 1 to 3 and leaves panel 0 as it is. A widget inside a closed panel has no
    // useful position to scroll to.
    for (int i = 1; i < 4; ++i)
        page->panel(i)->setOpen(true);
    // Lets the layout take in the opened panels first; the scroll would otherwise be worked out
    // from the old heights.
    QApplication::processEvents();
    auto *scroll = page->findChild<QScrollArea *>();
    auto *target = page->findChild<QWidget *>(QString::fromLatin1(name));
    if (scroll && target)
        scroll->ensureWidgetVisible(target, 0, 0);
}

// The order inside the builder counts: useServer puts its DocumentController in the registry
// before the page is created.
const GalleryEntry inbox({QStringLiteral("reports-inbox"), [] {
                              useServer(ReportTestServer::adminToken);
                              return new AdminPage;
                          }});

// A search that finds nothing: the list says so instead of a bare page.
const GalleryEntry inboxNothingFound({ QStringLiteral("reports-inbox-nothing-found"),
    [] {
        useServer(ReportTestServer::adminToken);
        return new AdminPage;
    },
    [](QWidget *top) {
        if (auto *search = top->findChild<QLineEdit *>(QStringLiteral("inboxSearchField")))
            search->setText(QStringLiteral("heç nə tapılmaz"));
        // The search is answered over the network, so the wait ends as soon as the empty-list
        // label shows, and after five seconds at the latest. Running out of time is no error here:
        // the picture is taken as the page then stands.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            auto *empty = top->findChild<QLabel *>(QStringLiteral("inboxEmptyLabel"));
            if (empty && empty->isVisibleTo(top))
                break;
        }
    } });

const GalleryEntry detailHeader({ QStringLiteral("report-detail-header"), [] { return detail(reports().accepted); } });

const GalleryEntry detailEditing({QStringLiteral("report-detail-root-cause"), [] { return detail(reports().accepted); },
                                  [](QWidget *top) { scrollTo(top, "rootCausePanel"); }});

// The buttons with what sending for approval still waits for beneath them;
// scrolled again just before the picture, once the catalogues' answers have
// redrawn the buttons.
const GalleryEntry detailActions({ QStringLiteral("report-detail-actions"), [] { return detail(reports().accepted); },
    [](QWidget *top) { scrollTo(top, "actionsMissingLabel"); },
    [](QWidget *top) -> QWidget * {
        // The function is used for its side effect; it returns the same window that main would
        // have grabbed without it.
        scrollTo(top, "actionsMissingLabel");
        return top->window();
    } });

// The approved report serves the photos and history shots, since it went through the whole
// workflow.
const GalleryEntry detailPhotos({QStringLiteral("report-detail-photos"), [] { return detail(reports().approved); },
                                 [](QWidget *top) { scrollTo(top, "picturesBox"); }});

const GalleryEntry detailHistory({QStringLiteral("report-detail-history"), [] { return detail(reports().approved); },
                                  [](QWidget *top) { scrollTo(top, "historyBox"); }});

// Report 6 is opened by its number, unlike the two reports whose ids are kept above. The shot
// depends on that report offering an approve button, so a change to the samples has to keep this
// number in mind.
const GalleryEntry signature({QStringLiteral("report-signature-dialog"), [] { return detail(6); },
                              [](QWidget *top) {
                                  QApplication::processEvents();
                                  if (auto *button = top->findChild<QPushButton *>(QStringLiteral("approveButton")))
                                      button->click();
                              },
                              [](QWidget *top) -> QWidget * {
                                  auto *page = qobject_cast<ReportDetailPage *>(top);
                                  // Falls back to the whole window when no dialog is open, so main
                                  // gets a widget to grab and the run goes on. The cast gives both
                                  // branches the same pointer type.
                                  return page && page->signatureDialog() ? static_cast<QWidget *>(page->signatureDialog())
                                                                         : top->window();
                              }});

const GalleryEntry signatureRefused({ QStringLiteral("report-signature-refused"), [] { return detail(6); },
    [](QWidget *top) {
        QApplication::processEvents();
        if (auto *button = top->findChild<QPushButton *>(QStringLiteral("approveButton")))
            button->click();
        // The refusal text is put straight into the dialog, with no signing request sent from
        // here, so report 6 stays as it was for the shots in the other sizes.
        if (auto *page = qobject_cast<ReportDetailPage *>(top); page && page->signatureDialog())
            page->signatureDialog()->showRefusal(QStringLiteral("İmza qəbul olunmadı: şifrə yanlışdır."));
    },
    [](QWidget *top) -> QWidget * {
        auto *page = qobject_cast<ReportDetailPage *>(top);
        return page && page->signatureDialog() ? static_cast<QWidget *>(page->signatureDialog()) : top->window();
    } });

// The same server seen with the ordinary user's token: useServer gives the registry a controller
// whose client sends that token.
const GalleryEntry userPage({QStringLiteral("reports-user-page"), [] {
                                 useServer(ReportTestServer::userToken);
                                 return new UserPage;
                             }});
} // namespace
