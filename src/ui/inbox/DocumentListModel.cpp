#include "ui/inbox/DocumentListModel.h"

#include "core/inbox/DocumentController.h"
#include "ui/inbox/DocumentWidget.h"

DocumentListModel::DocumentListModel(DocumentController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
{
    // The controller replaces its whole list on every change.
    connect(&controller, &Controller::update, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&controller, &DocumentController::aboutToAppend, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&controller, &DocumentController::appended, this, [this] { endInsertRows(); });
    connect(&controller, &DocumentController::rowChanged, this, [this](int row) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    });
}

bool DocumentListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_controller.canFetchMore();
}

void DocumentListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_controller.fetchMore();
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_controller.mesajList().size());
}

const TestMesaj &DocumentListModel::mesaj(int row) const
{
    return m_controller.mesajList().at(row);
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DocumentWidget card(mesaj(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const auto st = card.sendTime();
        return QStringList{st.date + QLatin1Char(' ') + st.time,
                           DocumentWidget::headerLabel() + card.infoMesajHeader(),
                           DocumentWidget::fromLabel() + card.infoMesajFrom(),
                           DocumentWidget::toLabel() + card.infoMesajTo().join(QStringLiteral(", ")),
                           DocumentWidget::acceptLabel() + card.infoMesajAccept()}
            .join(QStringLiteral("; "));
    }
    case Qt::ToolTipRole:
        return card.infoMesajHeader();
    default:
        return {};
    }
}
