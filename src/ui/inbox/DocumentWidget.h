#pragma once

#include "core/inbox/TestMesaj.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>

class QPainter;

// One card of the report list. Cards are painted by the list's delegate, so
// only the cards on screen cost anything; this class lays a card out for a
// given width and window size and paints it.
class DocumentWidget final
{
public:
    enum class Timer { Text, Green, Red };

    // A `pending` card is a report still in the outbox: tinted amber, with a
    // stripe at its left edge and an hourglass where the timer goes.
    explicit DocumentWidget(const TestMesaj &mesaj, bool pending = false);

    // The send-time column's texts: date "yy/MM/d" and time "HH:mm:ss" of
    // "tarix" (2021-12-12 00:00:00 when absent). A present but unreadable
    // value shows as it is, with "--:--:--" for the time.
    struct SendTime
    {
        QString date;
        QString time;
    };
    SendTime sendTime() const;
    static SendTime sendTime(const std::optional<QString> &tarix);

    // Values of the four information rows (labels are the constants below).
    QString infoMesajHeader() const;
    QString infoMesajFrom() const;
    QStringList infoMesajTo() const; // chip texts; empty when there is no list
    QString infoMesajAccept() const;
    Timer timer() const;
    static Timer timerFor(const std::optional<int> &timerStatus);

    static QString headerLabel() { return QStringLiteral("Başlıq: "); }
    static QString fromLabel() { return QStringLiteral("Göndərən: "); }
    static QString toLabel() { return QStringLiteral("Kimlər: "); }
    static QString acceptLabel() { return QStringLiteral("Qəbul etdi: "); }
    static QString timerText() { return QStringLiteral("24:00:00"); }
    // The colour of the "not sent yet" mark (the admin shell's bar uses it too).
    static QColor pendingColor() { return QColor(0xB2, 0x6A, 0x00); }

    // Geometry of a card laid out at `width` inside a window of `window`
    // size; rectangles are relative to the card's top left.
    struct Layout
    {
        int height = 0;
        QRect card;         // the white card
        QRect sendTime;     // the send-time column
        QRect date, time, rule;
        QRect centerInfo;   // the column of the four rows
        QRect header, from, to, accept; // the four rows (rule included)
        QList<QRect> chips; // one per recipient
        QRect timer;        // the timer indicator
        bool timerUnderTime = false; // phone windows
    };
    Layout layout(int width, QSizeF window, const QFont &font) const;

    void paint(QPainter *painter, const QRect &rect, QSizeF window, const QFont &font, bool pressed,
               bool hover) const;

private:
    const TestMesaj &m_mesaj;
    bool m_pending = false;
};
