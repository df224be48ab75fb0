#pragma once

class QApplication;
class QComboBox;

namespace Theme {
// Application-wide look: default light theme, canvas colour 0D193E for
// drawers and open drop-down lists, the bundled fonts.
void apply(QApplication &app);
// Opens the list of `dropDown` on the canvas colour with white entries, also
// where a screen's style sheet would draw it white otherwise.
void openListOnCanvas(QComboBox *dropDown);
} // namespace Theme
