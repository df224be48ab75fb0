#pragma once

#include <QString>

class QWidget;

namespace TestUtil {
// Types text into a widget one character at a time, non-ASCII letters included
// (QTest::keyClicks aborts on them in Qt 6.4).
void typeText(QWidget *target, const QString &text);
} // namespace TestUtil
