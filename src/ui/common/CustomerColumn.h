#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class PageTopBar;
class QToolButton;
class QFrame;

// The page frame of the administration pages: a top bar with the title and
// one add button (plus sign) at its right end, the back button when the page
// was opened over another one, and a card holding the content elements in a
// column, each stretched to the card's width. An element whose vertical size
// policy expands (a table) takes the height the others leave.
class CustomerColumn final : public QWidget
{
    Q_OBJECT
public:
    CustomerColumn(const QString &title, std::function<void()> addAction, const QList<QWidget *> &content,
                   QWidget *parent = nullptr);

    PageTopBar *topBar() const { return m_topBar; }
    QToolButton *addButton() const { return m_add; }
    QFrame *card() const { return m_card; }

private:
    PageTopBar *m_topBar;
    QToolButton *m_add;
    QFrame *m_card;
};
