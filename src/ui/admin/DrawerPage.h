#pragma once

#include "core/inbox/DrawerWidgetController.h"
#include "ui/admin/ButtonsInfo.h"

#include <QFrame>
#include <QList>

class DrawerEntryButton;
class QToolButton;

// The admin drawer: a "Menu" header and the eight entries. Entries 0..6 filter
// the report list by workflow state; entry 7 opens the settings menu. A ninth
// line below them (index 8) opens the analysis page.
class DrawerPage final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMenuIndex = DrawerWidgetController::kMenuIndex;
    // Below the eight: the office's charts "Təhlil".
    static constexpr int kAnalysisIndex = DrawerWidgetController::kAnalysisIndex;
    static const ButtonsInfo &analysisEntry();

    explicit DrawerPage(QWidget *parent = nullptr);

    // The eight drawer entries, in index order.
    static const QList<ButtonsInfo> &_buttonNames();

    // Chooses entry `index` as a tap does: selects it and goes where it
    // leads (the settings menu, the charts, or the refiltered report list).
    void choose(int index);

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
