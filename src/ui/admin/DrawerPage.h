#pragma once

#include "ui/admin/ButtonsInfo.h"

#include <QFrame>
#include <QList>

class DrawerWidgetController;
class DrawerEntryButton;
class QToolButton;

// The admin drawer: a "Menu" header and the eight entries. Entries 0..6 filter
// the report list by workflow state; entry 7 opens the settings menu. A ninth
// line below them (index 8) opens the analysis page.
class DrawerPage final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMenuIndex = 7;
    // Below the eight: the office's charts "Təhlil".
    static constexpr int kAnalysisIndex = 8;
    static const ButtonsInfo &analysisEntry();

    explicit DrawerPage(QWidget *parent = nullptr);

    // The eight drawer entries, in index order.
    static const QList<ButtonsInfo> &_buttonNames();

    // Acts on the selected entry: the settings menu for 7, otherwise the
    // report list is refiltered to that workflow state.
    using QWidget::update;
    static void update(DrawerWidgetController &controller);

    DrawerEntryButton *entry(int index) const { return m_entries.value(index); }

Q_SIGNALS:
    // The close (x) button of the slide-in drawer.
    void closeRequested();

private:
    void redraw();
    void relayout();

    DrawerWidgetController &m_controller;
    QToolButton *m_close;
    QList<DrawerEntryButton *> m_entries;
};
