#pragma once

#include "core/registry/Controller.h"

// The selected entry of the admin shell's drawer (0..8, 0 at creation).
// The report list the shell shows belongs to the screen, not to this
// controller: controllers hold no widgets.
class DrawerWidgetController final : public Controller
{
    Q_OBJECT
public:
    // Entries 0..6 filter the report list by workflow state, 7 opens the
    // settings menu, 8 the office's charts.
    static constexpr int kMenuIndex = 7;
    static constexpr int kAnalysisIndex = 8;

    // Where choosing an entry leads.
    enum class Destination { ReportList, SettingsMenu, Analysis };
    static Destination destinationOf(int index);

    DrawerWidgetController() = default;

    int currentIndex() const { return m_currentIndex; }
    void setCurentIndex(int value);

private:
    int m_currentIndex = 0;
};
