#include "core/inbox/DrawerWidgetController.h"

void DrawerWidgetController::setCurentIndex(int value)
{
    m_currentIndex = value;
    Q_EMIT update();
}
