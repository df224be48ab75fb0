#include "ui/common/RowActions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace {
constexpr int kExtraRows = 2; // made beyond the visible edge so a small scroll shows no gap
}

RowActions::RowActions(QTableView *view, int column, Look look, NamesOf names, const QString &binObjectName,
    const QString &pencilObjectName)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
    , m_column(column)
    , m_look(std::move(look))
    , m_names(std::move(names))
    , m_binObjectName(binObjectName)
    , m_pencilObjectName(pencilObjectName)
{
    m_viewport->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowActions::refresh);
    if (QAbstractItemModel *model = m_view->model()) {
        // A reset drops every index widget of the view; the rows change under
        // the others, so they are made again for their new rows.
        const auto rebuild = [this] {
            dropAll();
            refresh();
        };
        connect(model, &QAbstractItemModel::modelReset, this, rebuild);
        connect(model, &QAbstractItemModel::rowsInserted, this, rebuild);
        connect(model, &QAbstractItemModel::rowsRemoved, this, rebuild);
        connect(model, &QAbstractItemModel::layoutChanged, this, rebuild);
    }
}

QToolButton *RowActions::binButton(int row) const
{
    QWidget *cell = m_cells.value(row);
    return cell ? cell->findChild<QToolButton *>(m_binObjectName) : nullptr;
}

QToolButton *RowActions::pencilButton(int row) const
{
    QWidget *cell = m_cells.value(row);
    return cell ? cell->findChild<QToolButton *>(m_pencilObjectName) : nullptr;
}

bool RowActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        refresh();
    return QObject::eventFilter(watched, event);
}

void RowActions::dropAll()
{
    // The view has already dropped them on a reset; otherwise they go here.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (m_view->indexWidget(m_view->model()->index(it.key(), m_column)) == it.value())
            m_view->setIndexWidget(m_view->model()->index(it.key(), m_column), nullptr);
    m_cells.clear();
}

void RowActions::refresh()
{
    QAbstractItemModel *model = m_view->model();
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0) {
        m_cells.clear();
        return;
    }
    const int rowHeight = qMax(1, m_view->verticalHeader()->defaultSectionSize());
    const int offset = m_view->verticalScrollBar()->value();
    const int height = qMax(m_view->viewport()->height(), rowHeight);
    const int first = qMax(0, offset / rowHeight - kExtraRows);
    const int last = qMin(rows - 1, (offset + height) / rowHeight + kExtraRows);

    // Drop the buttons of rows that left the view, then add those that came in.
    const QList<int> had = m_cells.keys();
    for (const int row : had) {
        if (row < first || row > last || row >= rows) {
            m_view->setIndexWidget(model->index(row, m_column), nullptr);
            m_cells.remove(row);
        }
    }
    for (int row = first; row <= last; ++row) {
        if (m_cells.contains(row))
            continue;
        QWidget *cell = makeCell(row);
        m_view->setIndexWidget(model->index(row, m_column), cell);
        m_cells.insert(row, cell);
    }
}

QWidget *RowActions::makeCell(int row)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("rowActions"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(m_look.margins);
    layout->setSpacing(m_look.spacing);
    const Names names = m_names ? m_names(row) : Names {};
    QToolButton *bin = makeButton(m_look.bin, names.bin, m_binObjectName, row, cell);
    QToolButton *pencil = makeButton(m_look.pencil, names.pencil, m_pencilObjectName, row, cell);
    layout->addWidget(bin);
    layout->addWidget(pencil);
    layout->addStretch(1);
    // A row's buttons go with the row (the model is reset or the row leaves
    // the view), so the row they carry stays right.
    connect(bin, &QToolButton::clicked, this, [this, row] { Q_EMIT binClicked(row); });
    connect(pencil, &QToolButton::clicked, this, [this, row] { Q_EMIT pencilClicked(row); });
    return cell;
}

QToolButton *RowActions::makeButton(
    const QIcon &icon, const QString &name, const QString &objectName, int row, QWidget *cell)
{
    auto *b = new QToolButton(cell);
    b->setObjectName(objectName);
    b->setProperty("row", row);
    b->setIcon(icon);
    b->setIconSize(QSize(m_look.iconSize, m_look.iconSize));
    if (m_look.tight)
        b->setFixedSize(m_look.iconSize, m_look.iconSize);
    b->setAutoRaise(true);
    // Reached with Tab like any other button and pressed with Space.
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
