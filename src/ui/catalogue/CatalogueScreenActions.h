#pragma once

#include <QString>

#include <functional>

class CatalogueControllerBase;

// The operations of one catalogue controller as a screen calls them, each
// bound to the controller's own operation (fetchAllApplies, appliesSearch, ...).
struct CatalogueScreenActions
{
    CatalogueControllerBase *controller = nullptr;
    std::function<void()> fetch;
    std::function<void(const QString &)> search;
    std::function<void(const QString &)> add;
    std::function<void(const QString &name, const QString &id)> update;
    std::function<void(const QString &id)> hide;
};
