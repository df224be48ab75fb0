#pragma once

#include <QAbstractButton>

#include <functional>

// One entry of the settings menu: a full-width card with its caption in bold
// at 20 points, square on the left and rounded (radius 15) on the right. A tap
// pushes the entry's page onto the navigation stack.
//
// The page object is a factory bound to that object's state (its text
// holders): the navigation stack deletes a screen when it is popped, so each
// opening builds a new screen over the same state, and what the user typed
// survives leaving and reopening the page from the same menu.
class CustomerMenuButton final : public QAbstractButton
{
    Q_OBJECT
public:
    using Page = std::function<QWidget *()>;

    CustomerMenuButton(Page page, const QString &label, QWidget *parent = nullptr);

    QString label() const { return text(); }
    // Builds the page's screen (as a tap does) without pushing it.
    QWidget *makePage() const { return m_page ? m_page() : nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void open();

    Page m_page;
    bool m_hover = false;
};
