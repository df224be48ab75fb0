#include "ui/common/ChoiceTabBar.h"

ChoiceTabBar::ChoiceTabBar(const QStringList &names, QWidget *parent)
    : QTabBar(parent)
{
    m_programmatic = true;
    for (const QString &name : names)
        addTab(name);
    m_programmatic = false;

    // Every change of the current tab not made by select() comes from the
    // user: the mouse, the keyboard or assistive technology (whose press on a
    // tab sets the current index).
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_programmatic && index >= 0)
            Q_EMIT chosen(index);
    });
    // A tap on the tab already shown changes nothing but is a choice too.
    // (A tap on another tab is counted by the change it makes.)
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == currentIndex())
            Q_EMIT chosen(index);
    });
}

void ChoiceTabBar::select(int index)
{
    m_programmatic = true;
    setCurrentIndex(index);
    m_programmatic = false;
}
