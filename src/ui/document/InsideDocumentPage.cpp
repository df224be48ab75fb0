#include "ui/document/InsideDocumentPage.h"

#include "core/inbox/InsideDocumentPageController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/AppBarSection.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget *InsideDocumentPage::appBarSection()
{
    return new AppBarSection(1);
}

InsideDocumentPage::InsideDocumentPage(QWidget *parent)
    : QWidget(parent)
    , m_controller(Get::find<InsideDocumentPageController>())
{
    setObjectName(QStringLiteral("insideDocumentPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBarSection());
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("insideDocumentScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QLabel(QStringLiteral("UYĞUNSUZLUQ HESABATI\nNONCONFORMITY REPORT"));
    content->setAlignment(Qt::AlignCenter);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}
