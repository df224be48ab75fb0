#pragma once

#include <QFrame>

// The form's document data (number, issue date, revision) in a card.
class HeaderRightInfo final : public QFrame
{
    Q_OBJECT
public:
    explicit HeaderRightInfo(QWidget *parent = nullptr);
};
