/*
 * Holds a strip of fixed height whose inner bar is shown or hidden by the window's size class,
 * checked at construction and again from the resize hook.
 */
#include "ui/common/AppBarSection.h"

#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"

#include <QVBoxLayout>

AppBarSection::AppBarSection(AppBarWidget::PageKind pageKind, QWidget *parent)
    : QWidget(parent)
    , m_appBar(new AppBarWidget(pageKind, this))
{
    setObjectName(QStringLiteral("appBarSection"));
    setFixedHeight(kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_appBar);
    new WindowResizeHook(this, [this] { relayout(); });
    relayout();
}

void AppBarSection::relayout()
{
    const bool tiny = ResponsiveLayout::isTinyLimit(this) || ResponsiveLayout::isTinyHeightLimit(this);
    // Only the inner bar is hidden; the strip itself keeps its 100 pixels.
    m_appBar->setVisible(!tiny);
}
