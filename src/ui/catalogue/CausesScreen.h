#pragma once

#include "ui/catalogue/CataloguePage.h"

// CausesScreen2
class CausesScreen final : public CataloguePage
{
    Q_OBJECT
public:
    explicit CausesScreen(QWidget *parent = nullptr);
};
