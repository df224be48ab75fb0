/*
 * Keeps the drawer's selection and maps an entry to its destination.
 */
#include "core/inbox/DrawerWidgetController.h"

void DrawerWidgetController::setCurentIndex(int value)
{
    m_currentIndex = value;
    Q_EMIT update();
}

DrawerWidgetController::Destination DrawerWidgetController::destinationOf(int index)
{
    switch (index) {
    case kMenuIndex:
        return Destination::SettingsMenu;
    case kAnalysisIndex:
        return Destination::Analysis;
    // Takes entries 0 to 6 and also numbers outside the drawer's range.
    default:
        return Destination::ReportList;
    }
}
