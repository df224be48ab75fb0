#pragma once

#include "ui/catalogue/CatalogueTable.h"

#include <QStackedWidget>

class CatalogueControllerBase;
class CatalogueTableModel;
class CircularProgress;
class QLabel;

// The part of a catalogue page that listens to its controller and is redrawn
// at every `update`: a spinner, the table, "Bazada məlumat yoxdur" or
// "Əlaqə qurulmadı".
class CatalogueRegion final : public QStackedWidget
{
    Q_OBJECT
public:
    enum class Shows {
        ByLoading, // section, causes: by the controller's loading
        ByList,    // applies-to, raised-to: the table when there are records, else the empty text
                   // (and "Əlaqə qurulmadı" when the last read failed)
    };
    enum class Page { Spinner, Table, Empty, Failed };

    CatalogueRegion(CatalogueControllerBase *controller, Shows shows, CatalogueTable::RecordAction onHide,
                    CatalogueTable::RecordAction onEdit, QWidget *parent = nullptr);

    Page page() const { return m_page; }
    CatalogueTable *table() const { return m_table; }
    CatalogueTableModel *model() const { return m_model; }

    // Redraws from the controller (also runs at every update).
    void redraw();

private:
    CatalogueControllerBase *m_controller;
    Shows m_shows;
    CatalogueTableModel *m_model;
    CatalogueTable *m_table;
    QWidget *m_spinnerPage;
    QLabel *m_empty;
    QLabel *m_failed;
    Page m_page = Page::Spinner;
};
