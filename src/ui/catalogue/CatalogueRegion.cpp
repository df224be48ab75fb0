/*
 * Shows one of four stacked pages for the state of a catalogue controller. Each controller update
 * runs redraw, which picks the page, refills the table model from a snapshot and then brings the
 * page to the front. The hide and edit callbacks pass straight through to the table.
 */
#include "ui/catalogue/CatalogueRegion.h"

#include "core/catalogue/CatalogueControllerBase.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/common/CircularProgress.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *centredText(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
} // namespace

CatalogueRegion::CatalogueRegion(CatalogueControllerBase *controller, Shows shows,
                                 CatalogueTable::RecordAction onHide, CatalogueTable::RecordAction onEdit,
                                 QWidget *parent)
    : QStackedWidget(parent)
    , m_controller(controller)
    , m_shows(shows)
    , m_model(new CatalogueTableModel(this))
    , m_table(new CatalogueTable(m_model, std::move(onHide), std::move(onEdit), this))
    , m_spinnerPage(new QWidget(this))
    , m_empty(centredText(QStringLiteral("Bazada məlumat yoxdur"), QStringLiteral("emptyLabel"), this))
    , m_failed(centredText(QStringLiteral("Əlaqə qurulmadı"), QStringLiteral("failedLabel"), this))
{
    setObjectName(QStringLiteral("catalogueRegion"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new CircularProgress(m_spinnerPage), 0, Qt::AlignCenter);

    addWidget(m_spinnerPage);
    addWidget(m_table);
    addWidget(m_empty);
    addWidget(m_failed);

    // Updates only report later changes, so one redraw by hand is needed to show the state the
    // controller is in already.
    connect(controller, &Controller::update, this, &CatalogueRegion::redraw);
    redraw();
}

// A failed read wins over everything, even when records from an earlier read are still there.
// After that ByList looks only at the record count: 3 shown records give the table and 0 the empty
// text, also while a read is running. ByLoading follows the loading value and ignores the count,
// so DONE shows the table whatever its size.
void CatalogueRegion::redraw()
{
    const Loading loading = m_controller->loading();
    if (loading == Loading::FAILED) {
        m_page = Page::Failed;
    } else if (m_shows == Shows::ByList) {
        m_page = m_controller->shownCount() > 0 ? Page::Table : Page::Empty;
    } else {
        switch (loading) {
        case Loading::LOADING: m_page = Page::Spinner; break;
        case Loading::DONE: m_page = Page::Table; break;
        case Loading::EMPTY: m_page = Page::Empty; break;
        case Loading::FAILED: m_page = Page::Failed; break;
        }
    }
    // Numbering restarts at 1 at every redraw: the model counts rows itself.
    m_model->reload(m_page == Page::Table ? m_controller->shownSnapshot() : CatalogueControllerBase::Snapshot{});
    // The model is filled before the switch, so the table comes to the front with its new rows.
    switch (m_page) {
    case Page::Spinner: setCurrentWidget(m_spinnerPage); break;
    case Page::Table: setCurrentWidget(m_table); break;
    case Page::Empty: setCurrentWidget(m_empty); break;
    case Page::Failed: setCurrentWidget(m_failed); break;
    }
}
