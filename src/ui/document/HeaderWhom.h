#pragma once

#include "ui/document/CustomerCardWidget.h"

// To whom the finding is raised, in a card that shares its row.
class HeaderWhom final : public CustomerCardWidget
{
    Q_OBJECT
public:
    HeaderWhom(const QString &name, const QString &raisedTo, QWidget *parent = nullptr);
};
