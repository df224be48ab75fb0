#pragma once

#include <QWidget>

class QLabel;

// A row of two top-aligned texts: the title takes one share of the width and
// the value valueFlex shares; each wraps within its share.
class TwoStringWithRowAndExpanded final : public QWidget
{
    Q_OBJECT
public:
    TwoStringWithRowAndExpanded(const QString &title, const QString &value, int valueFlex = 4,
                                QWidget *parent = nullptr);

    QString title() const;
    QString value() const;
    int valueFlex() const { return m_valueFlex; }

private:
    QLabel *m_title;
    QLabel *m_value;
    int m_valueFlex;
};
