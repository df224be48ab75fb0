#pragma once

#include <QStringList>
#include <QTabBar>

// A tab bar that tells a user's choice of a tab from the program's own
// changes. A tap, the arrow keys and a screen reader's press all choose a
// tab (chosen() is emitted, also for the tab already shown when tapped);
// the tabs added at construction and select() are the program's and do not.
class ChoiceTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit ChoiceTabBar(const QStringList &names, QWidget *parent = nullptr);

    // Shows tab `index` without counting as a choice.
    void select(int index);

Q_SIGNALS:
    void chosen(int index);

private:
    bool m_programmatic = false;
};
