#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A white panel with a title line that opens and closes its content.
class ExpandablePanel final : public QWidget
{
    Q_OBJECT
public:
    ExpandablePanel(QWidget *title, QWidget *content, bool open, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // Replaces the widget shown in the title line.
    void setTitle(QWidget *title);
    QWidget *title() const { return m_title; }
    QWidget *content() const { return m_content; }
    QWidget *titleLine() const { return m_titleLine; }

Q_SIGNALS:
    // A click on the title line opened or closed the panel.
    void toggled(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle();
    QWidget *m_titleLine;
    QVBoxLayout *m_titleSlot;
    QWidget *m_title;
    QWidget *m_content;
    QToolButton *m_arrow;
    bool m_open;
};
