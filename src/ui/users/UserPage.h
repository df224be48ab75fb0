#pragma once

#include <QWidget>

// The ordinary user's screen: no top bar, only the text "UserPage".
class UserPage final : public QWidget
{
    Q_OBJECT
public:
    explicit UserPage(QWidget *parent = nullptr);
};
