#pragma once

// Drop-downs tell a screen reader their caption as their name and their
// current entry as their value, on every platform. (Qt's own interface on
// Linux gives the current entry as the name, so the caption was never heard.)
// The caption is the drop-down's accessible name, else the text of the label
// it is the buddy of.
namespace AccessibleComboBox {

// Makes every QComboBox of the program speak so (once; call after the
// application object exists).
void install();

} // namespace AccessibleComboBox
