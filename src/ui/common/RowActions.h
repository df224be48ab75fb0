#pragma once

#include <QHash>
#include <QIcon>
#include <QMargins>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QTableView;
class QToolButton;
class QWidget;

// The bin and pencil of a table's rows: two real buttons in one column of
// each row in view, each focusable, pressable from the keyboard and by
// assistive technology, and named after its action and its row ("Gizlət:
// Bölmə 1"). The buttons exist only for the rows in view (and a few beyond
// its edges) and are made again as the table scrolls, so a table of any size
// stays light. The owner decides what a press does.
class RowActions final : public QObject
{
    Q_OBJECT
public:
    struct Look
    {
        QIcon bin;
        QIcon pencil;
        int iconSize = 22;
        // A button of exactly the icon's size (nothing around the icon), or
        // the tool button's own size around it.
        bool tight = false;
        QMargins margins;
        int spacing = 4;
    };
    struct Names
    {
        QString bin;
        QString pencil;
    };
    // The accessible names (and tooltips) of a row's two buttons.
    using NamesOf = std::function<Names(int row)>;

    // Puts the buttons into `column` of `view` (which owns this object).
    // Every row of the view has the height of the vertical header's default
    // section. The buttons are named `binObjectName` and `pencilObjectName`
    // and carry their row in the property "row".
    RowActions(QTableView *view, int column, Look look, NamesOf names, const QString &binObjectName,
        const QString &pencilObjectName);

    // Rows that currently carry their buttons.
    int rowsWithButtons() const { return static_cast<int>(m_cells.size()); }
    // The buttons of `row`, nullptr while the row is out of view.
    QToolButton *binButton(int row) const;
    QToolButton *pencilButton(int row) const;

Q_SIGNALS:
    void binClicked(int row);
    void pencilClicked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void dropAll();
    QWidget *makeCell(int row);
    QToolButton *makeButton(const QIcon &icon, const QString &name, const QString &objectName, int row, QWidget *cell);

    QTableView *m_view;
    // Kept from the start: the view's own viewport() may not be asked while
    // the view is being destroyed, and its viewport still sends events then.
    QWidget *m_viewport;
    int m_column;
    Look m_look;
    NamesOf m_names;
    QString m_binObjectName;
    QString m_pencilObjectName;
    QHash<int, QWidget *> m_cells;
};
