#pragma once

#include <QWidget>

class QToolButton;

// The admin top bar. pageKind 0 (admin shell): menu button on small windows,
// new-report and logout buttons at the right. pageKind 1 (report detail, new
// report form): only the back arrow.
class AppBarWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit AppBarWidget(int pageKind, QWidget *parent = nullptr);

    int pageKind() const { return m_pageKind; }

Q_SIGNALS:
    // The menu button asks the shell to slide its drawer in.
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    void showOutboxCount(int count);
    QToolButton *makeButton(int glyph, int size, const QString &objectName, const QString &name);

    int m_pageKind;
    QToolButton *m_back;
    QToolButton *m_menu;
    QToolButton *m_newReport;
    QToolButton *m_logout;
    QToolButton *m_outbox = nullptr; // "Hələ göndərilməyib: N", on the admin shell only
};
