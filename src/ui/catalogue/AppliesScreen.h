#pragma once

#include "ui/catalogue/CataloguePage.h"

// AppliesScreen2
class AppliesScreen final : public CataloguePage
{
    Q_OBJECT
public:
    // `state` comes from the creator that shows this screen again (the settings menu).
    explicit AppliesScreen(CatalogueScreenState *state = nullptr, QWidget *parent = nullptr);
};
