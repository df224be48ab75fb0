#pragma once

class QApplication;

namespace Theme {
// Application-wide look: default light theme, canvas colour 0D193E for
// drawers and open drop-down lists, the bundled fonts.
void apply(QApplication &app);
} // namespace Theme
