#pragma once

#include "ui/admin/ButtonsInfo.h"

#include <QAbstractButton>

// One line of the drawer: a white icon and label on a rounded shape; the
// selected line has a red-to-orange gradient behind it and every line a thin
// divider below.
class DrawerEntryButton final : public QAbstractButton
{
    Q_OBJECT
public:
    DrawerEntryButton(const ButtonsInfo &info, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ButtonsInfo m_info;
    bool m_selected = false;
    bool m_hover = false;
};
