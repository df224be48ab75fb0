#pragma once

#include "ui/common/AppBarWidget.h"

#include <QWidget>

// The top bar area of the admin screens: 100 pixels high, holding an
// AppBarWidget of the given kind, empty on windows tiny in width or height.
class AppBarSection final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    explicit AppBarSection(AppBarWidget::PageKind pageKind, QWidget *parent = nullptr);

    AppBarWidget *appBar() const { return m_appBar; }

private:
    void relayout();
    AppBarWidget *m_appBar;
};
