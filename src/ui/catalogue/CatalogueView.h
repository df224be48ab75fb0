/*
 * Declares the body of a catalogue page, which joins a search callback and a controller-driven
 * region in one widget.
 */
#pragma once

#include "ui/catalogue/CatalogueRegion.h"

#include <QWidget>

#include <functional>

class CustomerSearchTextField;

// Search field, thin divider and listening region of a catalogue page.
class CatalogueView final : public QWidget
{
    Q_OBJECT
public:
    CatalogueView(CatalogueControllerBase *controller, CatalogueRegion::Shows shows,
                  std::function<void(const QString &)> onSearch, CatalogueTable::RecordAction onHide,
                  CatalogueTable::RecordAction onEdit, QWidget *parent = nullptr);

    CustomerSearchTextField *searchField() const { return m_search; }
    // The page asks this region which page is on show before it rereads on a resize.
    CatalogueRegion *region() const { return m_region; }

private:
    CustomerSearchTextField *m_search;
    CatalogueRegion *m_region;
};
