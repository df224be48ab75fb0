// The new report form: the whole form with chips and pictures present (top
// and scrolled to the end), the add-person dialog's two layouts, and filing
// (progress while a large picture uploads, the confirmation).
#include "Gallery.h"

#include "core/newreport/NewDiscrepancyController.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/TextEditingController.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace {
QTemporaryDir &pictureDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Small generated photos, plus one file that is no picture.
QStringList samplePictures()
{
    QStringList paths;
    const QColor colours[] = { QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00) };
    for (int i = 0; i < 3; ++i) {
        QImage img(i == 1 ? QSize(240, 360) : QSize(480, 320), QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, img.width(), img.height());
        g.setColorAt(0, colours[i]);
        g.setColorAt(1, Qt::white);
        p.fillRect(img.rect(), g);
        p.setPen(Qt::black);
        QFont f;
        f.setPixelSize(80);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(i + 1));
        p.end();
        const QString path = pictureDir().filePath(QStringLiteral("photo%1.png").arg(i + 1));
        img.save(path);
        paths << path;
    }
    const QString broken = pictureDir().filePath(QStringLiteral("broken.jpg"));
    QFile f(broken);
    if (f.open(QIODevice::WriteOnly))
        f.write("not a picture");
    paths.insert(2, broken);
    return paths;
}

void fillDraft()
{
    auto &c = Get::find<NewDiscrepancyController>();
    const QList<UserRef> pool = c.allUsers();
    c.addUser(pool.at(0));
    c.addUser(pool.at(4));
    c.addUser(pool.at(5));
    c.addUser(pool.at(30));
    c.setSection(QStringLiteral("KAPLAMA/\nQUMALAMA"));
    c.uploadImage(samplePictures());
}

QWidget *filledForm()
{
    fillDraft();
    return new NewDiscrepancy;
}

QWidget *openedDialog(QWidget *top)
{
    return top->findChild<AddPersonDialog *>();
}

GalleryEntry formTop { { QStringLiteral("newreport-form"), filledForm } };

GalleryEntry formEnd { { QStringLiteral("newreport-form-end"), filledForm, [](QWidget *top) {
                            if (auto *scroll = top->findChild<QScrollArea *>(QStringLiteral("formScrollArea")))
                                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                        } } };

// A drop-down of the form with its list open (the list is its own window).
QComboBox *firstDropDown(QWidget *top)
{
    for (QComboBox *combo : top->findChildren<QComboBox *>())
        if (combo->isVisible())
            return combo;
    return nullptr;
}

GalleryEntry dropDownOpen{{QStringLiteral("newreport-dropdown-open"), filledForm,
                           [](QWidget *top) {
                               if (QComboBox *combo = firstDropDown(top))
                                   combo->showPopup();
                           },
                           [](QWidget *top) -> QWidget * {
                               // A window too small for the form shows no list: the window then.
                               QComboBox *combo = firstDropDown(top);
                               return combo ? combo->view()->window() : top->window();
                           }}};

GalleryEntry dialogList{{QStringLiteral("newreport-addperson"), [] { return new NewDiscrepancy; },
                         [](QWidget *top) {
                             Get::find<NewDiscrepancyController>().runFilter();
                             static_cast<NewDiscrepancy *>(top)->buidlAddPersonDialog();
                         },
                         openedDialog}};

GalleryEntry dialogExhausted { { QStringLiteral("newreport-addperson-exhausted"),
    [] {
        auto &c = Get::find<NewDiscrepancyController>();
        const QList<UserRef> pool = c.allUsers();
        for (const UserRef &u : pool)
            c.addUser(u);
        return new NewDiscrepancy;
    },
    [](QWidget *top) {
        Get::find<NewDiscrepancyController>().runFilter();
        static_cast<NewDiscrepancy *>(top)->buidlAddPersonDialog();
    },
    openedDialog } };
} // namespace

// Filing: the form while a large picture uploads, and after the server took
// the report. A small local server stands in for the reports server: it
// either takes the request slowly (the upload stalls part-way) or answers
// 201 at once.
namespace {
class LocalReportsServer final : public QTcpServer
{
public:
    explicit LocalReportsServer(bool answer)
        : m_answer(answer)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                if (!m_answer) {
                    // Read nothing: the client's upload stops once the socket buffers are full.
                    s->setReadBufferSize(1);
                    continue;
                }
                // Answer once the whole request is in, as a server does: an
                // answer mid-upload reads to the client as a broken connection.
                auto received = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [s, received] {
                    received->append(s->readAll());
                    const qsizetype headEnd = received->indexOf("\r\n\r\n");
                    if (headEnd < 0)
                        return;
                    qint64 length = 0;
                    QByteArray key;
                    for (const QByteArray &line : received->left(headEnd).split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                        if (line.toLower().startsWith("idempotency-key:"))
                            key = line.mid(16).trimmed();
                    }
                    if (received->size() < headEnd + 4 + length)
                        return;
                    // The server's confirmation names the report's key, as the real one does.
                    const QByteArray body = R"({"id":15,"version":1,"state":1,"idempotencyKey":")" + key + R"("})";
                    s->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/brenmor").arg(serverPort()); }

private:
    bool m_answer;
};

QString largePicture()
{
    const QString path = pictureDir().filePath(QStringLiteral("large.png"));
    if (QFile::exists(path))
        return path;
    QImage img(2000, 1500, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            x = x * 1664525u + 1013904223u; // noise does not compress: a picture of several MB
            line[i] = 0xFF000000u | (x >> 8);
        }
    }
    img.save(path);
    return path;
}

// The form, with the local store and outbox pointed at a fresh stand-in server.
QWidget *formFacing(bool answer)
{
    static LocalReportsServer *server = nullptr;
    delete server;
    server = new LocalReportsServer(answer);
    LocalReports::resetForTests();
    AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
    return new NewDiscrepancy;
}

void fillAndSend(QWidget *top, bool answer)
{
    auto *form = static_cast<NewDiscrepancy *>(top);
    auto &c = Get::find<NewDiscrepancyController>();
    c.addUser(c.allUsers().at(1));
    c.uploadImage({ largePicture() });
    form->titleController->setText(QStringLiteral("Qaynaq tikişində çat"));
    form->descriptionController->setText(QStringLiteral("Ultrasəs yoxlamasında 3 sm uzunluğunda çat tapıldı."));
    if (auto *send = top->findChild<CustomerButton *>(QStringLiteral("sendButton")))
        send->button()->click();
    auto *progress = top->findChild<QProgressBar *>(QStringLiteral("sendProgress"));
    auto *status = top->findChild<QLabel *>(QStringLiteral("sendStatus"));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (answer ? status->isVisibleTo(top) : progress->isVisibleTo(top) && progress->value() > 0)
            break;
    }
    if (auto *scroll = top->findChild<QScrollArea *>(QStringLiteral("formScrollArea")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

GalleryEntry sending { { QStringLiteral("newreport-sending"), [] { return formFacing(false); },
    [](QWidget *top) { fillAndSend(top, false); } } };
GalleryEntry sent { { QStringLiteral("newreport-sent"), [] { return formFacing(true); },
    [](QWidget *top) { fillAndSend(top, true); } } };
} // namespace
