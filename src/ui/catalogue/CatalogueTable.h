#pragma once

#include <QIcon>
#include <QSet>
#include <QTableView>

#include <functional>

class CatalogueTableModel;
struct CatalogueFields;

// The table view of a catalogue. Rows have one fixed height so that a
// catalogue of any size scrolls smoothly; the bin (hide) and pencil (edit)
// buttons of the third column exist only for the rows in view and are made
// again as the view scrolls.
class CatalogueTable final : public QTableView
{
    Q_OBJECT
public:
    using RecordAction = std::function<void(const CatalogueFields &)>;

    CatalogueTable(CatalogueTableModel *model, RecordAction onHide, RecordAction onEdit, QWidget *parent = nullptr);

    // Rows that currently carry their buttons (tests, diagnostics).
    int rowsWithButtons() const { return static_cast<int>(m_withButtons.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshButtons();
    QWidget *makeButtons(int row);

    CatalogueTableModel *m_model;
    RecordAction m_onHide;
    RecordAction m_onEdit;
    // Drawn once from the icon font; every row's buttons share them.
    QIcon m_binIcon;
    QIcon m_pencilIcon;
    QSet<int> m_withButtons;
};
