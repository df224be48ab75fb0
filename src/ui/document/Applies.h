#pragma once

#include "ui/document/CustomerCardWidget.h"

// What the finding applies to, centred in a card that shares its row.
class Applies final : public CustomerCardWidget
{
    Q_OBJECT
public:
    explicit Applies(const QString &value, QWidget *parent = nullptr);
};
