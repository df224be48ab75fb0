#pragma once

#include "ui/catalogue/CataloguePage.h"

// AppliesScreen2
class AppliesScreen final : public CataloguePage
{
    Q_OBJECT
public:
    explicit AppliesScreen(QWidget *parent = nullptr);
};
