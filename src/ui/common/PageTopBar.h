#pragma once

#include <QFrame>

class QLabel;
class QHBoxLayout;
class QToolButton;

// The top bar of a full-screen page: the back button of the navigation stack
// (only when the page stands above another one), the title, and room for
// action buttons at the right end.
class PageTopBar final : public QFrame
{
    Q_OBJECT
public:
    explicit PageTopBar(const QString &title, QWidget *parent = nullptr);

    // Adds an icon button at the right end; `accessibleName` is also its tooltip.
    QToolButton *addIconButton(char16_t glyph, const QString &accessibleName, const QString &objectName);
    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshBack();
    QToolButton *m_back;
    QLabel *m_title;
    QHBoxLayout *m_row;
};
