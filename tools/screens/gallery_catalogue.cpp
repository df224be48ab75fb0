// The catalogue screens with representative data, and the add/edit dialog.
#include "Gallery.h"

#include "core/catalogue/AppliesController.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/RaisedController.h"
#include "core/catalogue/SectionController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/catalogue/AppliesScreen.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CausesScreen.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/catalogue/SectionScreen.h"
#include "ui/common/CustomerColumn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QToolButton>

namespace {
// Ids are strings counted from "1" in list order, and each record has status "0". An empty list
// gives an empty array.
QJsonArray records(const QStringList &names)
{
    QJsonArray a;
    int id = 1;
    for (const QString &n : names)
        a.append(QJsonObject{{QStringLiteral("id"), QString::number(id++)},
                             {QStringLiteral("name"), n},
                             {QStringLiteral("status"), QStringLiteral("0")}});
    return a;
}

// With NCR_BASE_URL set the screens show what that server holds; otherwise sample records.
bool useSamples()
{
    // Only tests that the variable exists, not its value: one set to an empty string also turns
    // the samples off.
    return !qEnvironmentVariableIsSet("NCR_BASE_URL");
}

// The order fixes the ids: the first name gets "1" and the last, the twelfth, gets "12". The
// section list and its add dialog share these names.
const QStringList kSections{QStringLiteral("Məhsul"), QStringLiteral("Ağac emalı bölməsi"), QStringLiteral("Anbar"),
                            QStringLiteral("Keyfiyyətə nəzarət"), QStringLiteral("İstehsal xətti 1"),
                            QStringLiteral("İstehsal xətti 2"), QStringLiteral("Qəbul və göndərmə"),
                            QStringLiteral("Laboratoriya"), QStringLiteral("Texniki xidmət"),
                            QStringLiteral("Satınalma"), QStringLiteral("İnsan resursları"),
                            QStringLiteral("Rəhbərlik")};

// The lambda runs only when the gallery builds this shot, not at registration. The records go to
// the controller found in the registry, not to the screen itself, and the screen is created before
// that lookup; the other catalogue entries keep the same order.
const GalleryEntry sectionScreen({QStringLiteral("section-screen"), [] {
                                      auto *s = new SectionScreen;
                                      if (useSamples())
                                          Get::find<SectionController>().applyAnswer(records(kSections));
                                      return s;
                                  }});

// Five records with ids "1" to "5", applied only when no server address is set.
const GalleryEntry appliesScreen({QStringLiteral("applies-screen"), [] {
                                      auto *s = new AppliesScreen;
                                      if (useSamples())
                                          Get::find<AppliesController>().applyAnswer(records(
                                              {QStringLiteral("Məhsul"), QStringLiteral("Proses"),
                                               QStringLiteral("Prosedur"), QStringLiteral("Xidmət"),
                                               QStringLiteral("Avadanlıq")}));
                                      return s;
                                  }});

// Six records, so this shot shows a list with several rows, unlike the no-match shot below, which
// uses the same screen and controller.
const GalleryEntry causesScreen({QStringLiteral("causes-screen"), [] {
                                     auto *s = new CausesScreen;
                                     if (useSamples())
                                         Get::find<CausesController>().applyAnswer(records(
                                             {QStringLiteral("İnsan faktoru"), QStringLiteral("Material"),
                                              QStringLiteral("Metod"), QStringLiteral("Maşın / avadanlıq"),
                                              QStringLiteral("Ölçmə"), QStringLiteral("Ətraf mühit")}));
                                     return s;
                                 }});

// Four records here; the edit dialog's shot loads its own shorter list instead of relying on this
// one.
const GalleryEntry raisedScreen({QStringLiteral("raised-screen"), [] {
                                     auto *s = new RaisedScreen;
                                     if (useSamples())
                                         Get::find<RaisedController>().applyAnswer(records(
                                             {QStringLiteral("Təchizatçı"), QStringLiteral("Daxili bölmə"),
                                              QStringLiteral("Müştəri"), QStringLiteral("Podratçı")}));
                                     return s;
                                 }});

// The empty and failed states: a catalogue whose search matches nothing.
const GalleryEntry causesEmpty({QStringLiteral("causes-screen-no-match"), [] {
                                    auto *s = new CausesScreen;
                                    // Applied without asking useSamples(), since the picture
                                    // depends on knowing the content: one record, "Metod".
                                    Get::find<CausesController>().applyAnswer(records({QStringLiteral("Metod")}));
                                    // "xyz" does not occur in "Metod", so the search has nothing
                                    // to match. It comes after the answer so that it is a filled
                                    // catalogue that is being searched.
                                    Get::find<CausesController>().causesSearch(QStringLiteral("xyz"));
                                    return s;
                                }});

// Works in three steps: build makes the screen with its records, prepare clicks the app bar button
// once the window is shown, and target then returns the dialog to be pictured. Both later steps
// cast the widget without a check, so build must go on returning a SectionScreen.
const GalleryEntry sectionAddDialog({QStringLiteral("section-add-dialog"),
                                     [] {
                                         auto *s = new SectionScreen;
                                         // Sample records even when a server address is set, so
                                         // the screen behind the dialog does not depend on that
                                         // server.
                                         Get::find<SectionController>().applyAnswer(records(kSections));
                                         return s;
                                     },
                                     [](QWidget *top) { static_cast<SectionScreen *>(top)->appBarButton()->click(); },
                                     [](QWidget *top) -> QWidget * {
                                         // Relies on prepare having run: the dialog asked for here
                                         // is the one its click opened.
                                         return static_cast<SectionScreen *>(top)->openDialog();
                                     }});

// Same three steps as the add dialog, but the dialog is reached through a row's edit button, so
// the list must hold enough records for the row that prepare looks for.
const GalleryEntry raisedEditDialog({QStringLiteral("raised-edit-dialog"),
                                     [] {
                                         auto *s = new RaisedScreen;
                                         // Two records rather than one, since the click below is
                                         // meant for row 1 and not row 0.
                                         Get::find<RaisedController>().applyAnswer(
                                             records({QStringLiteral("Təchizatçı"), QStringLiteral("Müştəri")}));
                                         return s;
                                     },
                                     [](QWidget *top) {
                                         auto *page = static_cast<RaisedScreen *>(top);
                                         // Finds the edit buttons by object name at any depth,
                                         // hidden ones included. Renaming the object would leave
                                         // this list empty, and no dialog would open.
                                         const auto pencils = page->findChildren<QToolButton *>(
                                             QStringLiteral("editRecordButton"));
                                         // Takes the first button that is on screen and belongs to
                                         // row 1. A button lacking the row property reads as 0 and
                                         // is passed over. The visibility test works because
                                         // prepare runs after the window is shown.
                                         for (QToolButton *b : pencils)
                                             if (b->isVisible() && b->property("row").toInt() == 1) {
                                                 b->click();
                                                 // One click is enough: going on could press a second
                                                 // matching button while the dialog is already open.
                                                 break;
                                             }
                                     },
                                     [](QWidget *top) -> QWidget * {
                                         // Pictures the dialog instead of the window; the cast
                                         // holds because build returns a RaisedScreen.
                                         return static_cast<RaisedScreen *>(top)->openDialog();
                                     }});
} // namespace
