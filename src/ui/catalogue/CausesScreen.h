#pragma once

#include "ui/catalogue/CataloguePage.h"

// CausesScreen2
class CausesScreen final : public CataloguePage
{
    Q_OBJECT
public:
    // `state` comes from the creator that shows this screen again (the settings menu).
    explicit CausesScreen(CatalogueScreenState *state = nullptr, QWidget *parent = nullptr);
};
