/*
 * Replaces Qt's accessible interface for combo boxes with one that separates the caption from the
 * current entry. A factory hands out the interface for each combo box Qt asks about, and install()
 * registers that factory once.
 */
#include "ui/common/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
class ComboInterface final : public QAccessibleWidget
{
public:
    explicit ComboInterface(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return caption();
        case QAccessible::Value:
            // An editable box reports the text being typed, which need not match any entry.
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        // Both actions open the list; they are named ahead of the base class's own, which doAction
        // passes on.
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    // The search covers the whole window, as the label need not be the box's sibling. Mnemonic
    // marks are dropped, so "&Ad" is read as "Ad".
    QString caption() const
    {
        if (!combo()->accessibleName().isEmpty())
            return combo()->accessibleName();
        // The label whose buddy the drop-down is.
        if (QWidget *window = combo()->window())
            for (const QLabel *label : window->findChildren<QLabel *>())
                if (label->buddy() == combo())
                    return label->text().remove(QLatin1Char('&'));
        // With no caption at all, the entry serves as the name too.
        return combo()->currentText();
    }
};

QAccessibleInterface *comboFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<QComboBox *>(object))
        return new ComboInterface(box);
    // Null tells Qt to try its other factories for this object.
    return nullptr;
}
} // namespace

void AccessibleComboBox::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(comboFactory);
}
