/*
 * Sets up the record table and connects its row buttons to the two callbacks. A click arrives from
 * RowActions as a row number, is turned into a record through the model and is handed to onHide or
 * onEdit; the table changes no data itself. Column widths are set in the constructor and adjusted
 * at each resize, where the name column either fills the free space or is held at a minimum width.
 */
#include "ui/catalogue/CatalogueTable.h"

#include "core/catalogue/CatalogueRecord.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/RowActions.h"

#include <QHeaderView>

namespace {
// Serves as both default and minimum section size, so row positions follow from the row number
// without measuring contents: row 100 starts at 4400.
constexpr int kRowHeight = 44;
} // namespace

CatalogueTable::CatalogueTable(CatalogueTableModel *model, RecordAction onHide, RecordAction onEdit, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_onHide(std::move(onHide))
    , m_onEdit(std::move(onEdit))
{
    setObjectName(QStringLiteral("recordTable"));
    setAccessibleName(QStringLiteral("Qeydlər"));
    // Has to come before the per-column header settings below, since the header has no sections to
    // configure until a model supplies its columns.
    setModel(model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlternatingRowColors(false);
    setShowGrid(false);
    setStyleSheet(QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid %1; }")
                      .arg(AppConstantsColor::lineGrey().name()));

    // Hidden, yet it still decides the row heights, which is why it is configured as well.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);

    QHeaderView *h = horizontalHeader();
    h->setMinimumSectionSize(40);
    h->setSectionResizeMode(CatalogueTableModel::NumberColumn, QHeaderView::Fixed);
    h->setSectionResizeMode(CatalogueTableModel::NameColumn, QHeaderView::Stretch);
    h->setSectionResizeMode(CatalogueTableModel::ActionsColumn, QHeaderView::Fixed);
    h->resizeSection(CatalogueTableModel::NumberColumn, 64);
    h->resizeSection(CatalogueTableModel::ActionsColumn, 96);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setHighlightSections(false);
    QFont bold = h->font();
    bold.setWeight(QFont::Bold);
    h->setFont(bold);
    // Below this width the name column stops shrinking and the table scrolls sideways.
    setMinimumWidth(0);

    // The icons are drawn once from the icon font; every row's buttons share them.
    RowActions::Look look { .bin = Icons::icon(Icons::Bin, AppConstantsColor::cancelRed()),
        .pencil = Icons::icon(Icons::Pencil, AppConstantsColor::confirmGreen()),
        .iconSize = 22,
        .tight = false,
        .margins = QMargins(4, 0, 4, 0),
        .spacing = 4 };
    m_actions = new RowActions(
        this, CatalogueTableModel::ActionsColumn, std::move(look),
        [this](int row) {
            // The record's name goes into both texts, so the same two icons can be told apart from
            // row to row.
            const QString name = m_model->recordAt(row).name.value_or(QString());
            return RowActions::Names { QStringLiteral("Gizlət: ") + name, QStringLiteral("Dəyiş: ") + name };
        },
        QStringLiteral("hideRecordButton"), QStringLiteral("editRecordButton"));
    // The model keeps its snapshot until the next reset, which also removes the buttons.
    connect(m_actions, &RowActions::binClicked, this, [this](int row) {
        // Skips a row past the end of the current snapshot, and an empty callback, which would
        // throw if called. The record is passed by reference into the snapshot, so a callback that
        // needs it after a reload must copy what it uses.
        if (row < m_model->rowCount() && m_onHide)
            m_onHide(m_model->recordAt(row));
    });
    connect(m_actions, &RowActions::pencilClicked, this, [this](int row) {
        if (row < m_model->rowCount() && m_onEdit)
            m_onEdit(m_model->recordAt(row));
    });
}

int CatalogueTable::rowsWithButtons() const
{
    return m_actions->rowsWithButtons();
}

void CatalogueTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Keep the name column readable; narrower windows scroll horizontally.
    QHeaderView *h = horizontalHeader();
    // With the widths set above this is 64 + 96 = 160, so the switch happens below a viewport
    // width of 280. At 250 the name column would get 90, so it is held at 120 and the table
    // scrolls by 30; at 500 it stretches to 340.
    const int fixed = h->sectionSize(CatalogueTableModel::NumberColumn) + h->sectionSize(CatalogueTableModel::ActionsColumn);
    const int minName = 120;
    // The mode is changed before the width, because a stretched section takes its size from the
    // header and would not keep an explicit one.
    h->setSectionResizeMode(CatalogueTableModel::NameColumn,
                            viewport()->width() - fixed < minName ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (viewport()->width() - fixed < minName)
        h->resizeSection(CatalogueTableModel::NameColumn, minName);
}
