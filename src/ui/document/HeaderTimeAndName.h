#pragma once

#include "ui/document/CustomerCardWidget.h"

// Date, area and initiator of the report, in a card that shares its row.
class HeaderTimeAndName final : public CustomerCardWidget
{
    Q_OBJECT
public:
    HeaderTimeAndName(const QString &name, const QString &date, const QString &area, QWidget *parent = nullptr);
};
