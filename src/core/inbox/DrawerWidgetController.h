#pragma once

#include "core/registry/Controller.h"

// The selected entry of the admin shell's drawer (0..7, 0 at creation).
// The report list the shell shows belongs to the screen, not to this
// controller: controllers hold no widgets.
class DrawerWidgetController final : public Controller
{
    Q_OBJECT
public:
    DrawerWidgetController() = default;

    int currentIndex() const { return m_currentIndex; }
    void setCurentIndex(int value);

private:
    int m_currentIndex = 0;
};
