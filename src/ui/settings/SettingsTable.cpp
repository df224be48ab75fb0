/*
 * Sets up a table view that cannot be edited or selected, and lays a bin and a pencil over the
 * last column of its model. RowActions makes and finds the buttons; pages connect to its signals
 * through actions(), so the view itself does nothing on a click. Column widths follow the content,
 * while the row height is fixed by the icon size.
 */
#include "ui/settings/SettingsTable.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/RowActions.h"
#include "ui/settings/SettingsTableModel.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

SettingsTable::SettingsTable(SettingsTableModel *model, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
{
    setObjectName(u"settingsTableView"_s);
    setAccessibleName(u"Cədvəl"_s);
    // A view does not take ownership of the model it is given; the parent makes the model go away
    // with the table.
    model->setParent(this);
    setModel(model);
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
    // Icon plus a gap above and below: 24 + 2 * 8 = 40 pixels, the same height the model reports
    // for the actions column.
    verticalHeader()->setDefaultSectionSize(iconSize + 2 * gap);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // When the content is narrower than the view, the last column, the one with the buttons, takes
    // the remaining width.
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    setStyleSheet(u"QTableView { border: none; }"
                  u"QTableView::item { padding: 0 12px; border-bottom: 1px solid %1; }"
                  u"QHeaderView::section { background: white; border: none; border-bottom: 1px solid %2;"
                  u" padding: 8px 12px 8px 15px; }"_s.arg(
                      AppConstantsColor::lineGrey().name(), AppConstantsColor::outlineGrey().name()));

    // Taps on the row icons: the pages connect what they need; by default nothing happens.
    RowActions::Look look { .bin = Icons::icon(Icons::Bin, AppConstantsColor::cancelRed(), iconSize),
        .pencil = Icons::icon(Icons::Pencil, AppConstantsColor::confirmGreen(), iconSize),
        .iconSize = iconSize,
        .tight = true,
        .margins = QMargins(gap, 0, gap, 0),
        .spacing = gap };
    // The column number can be passed once, because the model's headings are set in its
    // constructor and do not change later.
    m_actions = new RowActions(
        this, model->actionsColumn(), std::move(look),
        [this](int row) {
            // The name is looked up by row when asked for, so it follows the rows the model has at
            // that time. A row named "Lab" gives "Sil: Lab" and "Dəyiş: Lab".
            const QString name = m_model->rowName(row);
            return RowActions::Names { u"Sil: "_s + name, u"Dəyiş: "_s + name };
        },
        u"deleteRowButton"_s, u"editRowButton"_s);
}

QToolButton *SettingsTable::binButton(int row) const
{
    return m_actions->binButton(row);
}

QToolButton *SettingsTable::pencilButton(int row) const
{
    return m_actions->pencilButton(row);
}
