#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

// A white chip with a label and a red close icon (tooltip "Sil"). Pressing the
// icon runs the remove action; pressing the label does nothing.
class CustomerChip final : public QFrame
{
    Q_OBJECT
public:
    CustomerChip(const QString &label, std::function<void()> removeAction, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomerChip)

    QString label() const;
    QToolButton *removeButton() const { return m_remove; }

private:
    QLabel *m_label;
    QToolButton *m_remove;
};
