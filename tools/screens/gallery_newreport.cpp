// The new report form: the whole form with chips and pictures present (top
// and scrolled to the end), and the add-person dialog's two layouts.
#include "Gallery.h"

#include "core/newreport/NewDiscrepancyController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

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
    const QColor colours[] = {QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00)};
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

GalleryEntry formTop{{QStringLiteral("newreport-form"), filledForm}};

GalleryEntry formEnd{{QStringLiteral("newreport-form-end"), filledForm, [](QWidget *top) {
                          if (auto *scroll = top->findChild<QScrollArea *>(QStringLiteral("formScrollArea")))
                              scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                      }}};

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

GalleryEntry dialogExhausted{{QStringLiteral("newreport-addperson-exhausted"),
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
                              openedDialog}};
} // namespace
