#pragma once

class QWidget;

// Wheel turns over a drop-down go to the page around it unless the user has
// opened or focused the drop-down (by a click or the keyboard): scrolling a
// long form never changes a value on the way. The wheel alone no longer
// focuses the control either.
namespace WheelGuard {
void install(QWidget *control);
} // namespace WheelGuard
