#pragma once

#include <QTableView>

#include <functional>

class CatalogueTableModel;
class RowActions;
struct CatalogueFields;

// The table view of a catalogue. Rows have one fixed height so that a
// catalogue of any size scrolls smoothly; the bin (hide) and pencil (edit)
// buttons of the third column are the rows' RowActions.
class CatalogueTable final : public QTableView
{
    Q_OBJECT
public:
    using RecordAction = std::function<void(const CatalogueFields &)>;

    CatalogueTable(CatalogueTableModel *model, RecordAction onHide, RecordAction onEdit, QWidget *parent = nullptr);

    // Rows that currently carry their buttons (tests, diagnostics).
    int rowsWithButtons() const;
    RowActions *rowActions() const { return m_actions; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CatalogueTableModel *m_model;
    RecordAction m_onHide;
    RecordAction m_onEdit;
    RowActions *m_actions;
};
