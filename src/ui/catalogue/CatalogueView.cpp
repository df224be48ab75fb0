/*
 * Stacks the search field, a thin divider and the region that shows the records. It holds no
 * catalogue logic: the search callback goes to the field, and the controller and record callbacks
 * go to the region.
 */
#include "ui/catalogue/CatalogueView.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerSearchTextField.h"

#include <QFrame>
#include <QVBoxLayout>

CatalogueView::CatalogueView(CatalogueControllerBase *controller, CatalogueRegion::Shows shows,
                             std::function<void(const QString &)> onSearch, CatalogueTable::RecordAction onHide,
                             CatalogueTable::RecordAction onEdit, QWidget *parent)
    : QWidget(parent)
    , m_search(new CustomerSearchTextField(std::move(onSearch), this))
    , m_region(new CatalogueRegion(controller, shows, std::move(onHide), std::move(onEdit), this))
{
    setObjectName(QStringLiteral("catalogueView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the widget's foreground colour, so setting "color" is what
    // tints it.
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppConstantsColor::lineGrey().name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(divider);
    // The only item with a stretch factor, so extra height goes to the records while the search
    // field and divider stay at the top.
    layout->addWidget(m_region, 1);
}
