#include "ui/catalogue/CatalogueTable.h"

#include "core/catalogue/CatalogueRecord.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr int kRowHeight = 44;
constexpr int kExtraRows = 2; // made beyond the visible edge so a small scroll shows no gap

QToolButton *iconButton(const QIcon &icon, const QString &name, const QString &objectName, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

CatalogueTable::CatalogueTable(CatalogueTableModel *model, RecordAction onHide, RecordAction onEdit, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_onHide(std::move(onHide))
    , m_onEdit(std::move(onEdit))
    , m_binIcon(Icons::icon(Icons::Bin, AppConstantsColor::cancelRed()))
    , m_pencilIcon(Icons::icon(Icons::Pencil, AppConstantsColor::confirmGreen()))
{
    setObjectName(QStringLiteral("recordTable"));
    setAccessibleName(QStringLiteral("Qeydlər"));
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
    setStyleSheet(QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid #E0E0E0; }"));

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

    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_withButtons.clear(); // the view has dropped every index widget
        refreshButtons();
    });
}

void CatalogueTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Keep the name column readable; narrower windows scroll horizontally.
    QHeaderView *h = horizontalHeader();
    const int fixed = h->sectionSize(CatalogueTableModel::NumberColumn) + h->sectionSize(CatalogueTableModel::ActionsColumn);
    const int minName = 120;
    h->setSectionResizeMode(CatalogueTableModel::NameColumn,
                            viewport()->width() - fixed < minName ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (viewport()->width() - fixed < minName)
        h->resizeSection(CatalogueTableModel::NameColumn, minName);
    refreshButtons();
}

void CatalogueTable::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        refreshButtons();
}

void CatalogueTable::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    refreshButtons();
}

void CatalogueTable::refreshButtons()
{
    const int rows = m_model->rowCount();
    if (rows == 0) {
        m_withButtons.clear();
        return;
    }
    const int offset = verticalScrollBar()->value();
    const int height = qMax(viewport()->height(), kRowHeight);
    const int first = qMax(0, offset / kRowHeight - kExtraRows);
    const int last = qMin(rows - 1, (offset + height) / kRowHeight + kExtraRows);

    // Drop the buttons of rows that left the view, then add those that came in.
    const QSet<int> had = m_withButtons;
    for (const int row : had) {
        if (row < first || row > last || row >= rows) {
            setIndexWidget(m_model->index(row, CatalogueTableModel::ActionsColumn), nullptr);
            m_withButtons.remove(row);
        }
    }
    for (int row = first; row <= last; ++row) {
        if (m_withButtons.contains(row))
            continue;
        setIndexWidget(m_model->index(row, CatalogueTableModel::ActionsColumn), makeButtons(row));
        m_withButtons.insert(row);
    }
}

QWidget *CatalogueTable::makeButtons(int row)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("recordButtons"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    const QString name = m_model->recordAt(row).name.value_or(QString());
    auto *bin = iconButton(m_binIcon, QStringLiteral("Gizlət: ") + name, QStringLiteral("hideRecordButton"), cell);
    auto *pencil = iconButton(m_pencilIcon, QStringLiteral("Dəyiş: ") + name, QStringLiteral("editRecordButton"), cell);
    bin->setProperty("row", row);
    pencil->setProperty("row", row);
    layout->addWidget(bin);
    layout->addWidget(pencil);
    layout->addStretch(1);
    // The model keeps its snapshot until the next reset, which also removes these buttons.
    connect(bin, &QToolButton::clicked, this, [this, row] {
        if (row < m_model->rowCount() && m_onHide)
            m_onHide(m_model->recordAt(row));
    });
    connect(pencil, &QToolButton::clicked, this, [this, row] {
        if (row < m_model->rowCount() && m_onEdit)
            m_onEdit(m_model->recordAt(row));
    });
    return cell;
}
