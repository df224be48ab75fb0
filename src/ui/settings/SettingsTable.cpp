#include "ui/settings/SettingsTable.h"

#include "ui/settings/RowActionsDelegate.h"
#include "ui/settings/SettingsTableModel.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

SettingsTable::SettingsTable(SettingsTableModel *model, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_actions(new RowActionsDelegate(model->actionsColumn(), this))
{
    setObjectName(u"settingsTableView"_s);
    setAccessibleName(u"Cədvəl"_s);
    model->setParent(this);
    setModel(model);
    setItemDelegate(m_actions);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setShowGrid(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowActionsDelegate::iconSize + 2 * RowActionsDelegate::gap);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    setStyleSheet(u"QTableView { border: none; }"
                  u"QTableView::item { padding: 0 12px; border-bottom: 1px solid #E0E0E0; }"
                  u"QHeaderView::section { background: white; border: none; border-bottom: 1px solid #BDBDBD;"
                  u" padding: 8px 12px 8px 15px; }"_s);

    // Taps on the row icons: the pages connect what they need; by default nothing happens.
}

QRect SettingsTable::binRect(int row) const
{
    return RowActionsDelegate::binRect(visualRect(m_model->index(row, m_model->actionsColumn())));
}

QRect SettingsTable::pencilRect(int row) const
{
    return RowActionsDelegate::pencilRect(visualRect(m_model->index(row, m_model->actionsColumn())));
}
