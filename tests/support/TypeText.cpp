/*
 * Sends one key click per QChar, with the letter as the event's text and Qt::Key_unknown as its
 * key.
 */
#include "support/TypeText.h"

#include <QTest>
#include <QWidget>

void TestUtil::typeText(QWidget *target, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
