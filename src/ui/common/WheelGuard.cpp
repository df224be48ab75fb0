/*
 * Filters wheel events on a control so that they reach the surrounding page while the control has
 * no focus and, for a combo box, its list is closed. install() sets the focus policy and attaches
 * one filter per control, owned by that control.
 */
#include "ui/common/WheelGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {
class WheelFilter final : public QObject
{
public:
    explicit WheelFilter(QWidget *control)
        : QObject(control)
        , m_control(control)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control || event->type() != QEvent::Wheel)
            return false;
        const auto *combo = qobject_cast<QComboBox *>(m_control);
        if (m_control->hasFocus() || (combo && combo->view()->isVisible()))
            return false;
        // Not taken here: the event goes on to the parents, the page's scroll area among them.
        event->ignore();
        // True keeps the control from handling the wheel; the ignored event still propagates to
        // its parent.
        return true;
    }

private:
    QWidget *m_control;
};
} // namespace

void WheelGuard::install(QWidget *control)
{
    static const char *const kGuarded = "ncrdeskWheelGuarded";
    if (!control || control->property(kGuarded).toBool())
        return;
    control->setProperty(kGuarded, true);
    // StrongFocus takes Tab and clicks but not the wheel, which could otherwise focus the control
    // and then pass the filter.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelFilter(control));
}
