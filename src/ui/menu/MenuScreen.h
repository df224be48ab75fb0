#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class CustomerMenuButton;
class PageTopBar;
class QVBoxLayout;

// The administrator's settings menu: nine entries, each opening one catalogue
// or settings page. Every drawing of the menu (every new MenuScreen) creates
// a new page object per entry, with new empty text holders; reopening a page
// from the same menu finds the texts typed there before.
class MenuScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit MenuScreen(QWidget *parent = nullptr);

    QList<CustomerMenuButton *> entries() const { return m_entries; }
    PageTopBar *topBar() const { return m_topBar; }

private:
    void addEntry(std::function<QWidget *()> page, const QString &label);

    PageTopBar *m_topBar;
    QList<CustomerMenuButton *> m_entries;
    QVBoxLayout *m_column = nullptr;
};
