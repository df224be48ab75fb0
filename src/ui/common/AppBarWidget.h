#pragma once

#include "ui/common/Icons.h"

#include <QWidget>

class QToolButton;

// The admin top bar: on the shell a menu button (small windows only), the
// outbox count, new-report and logout buttons; on a page opened from the
// shell (report detail, new report form) only the back arrow.
class AppBarWidget final : public QWidget
{
    Q_OBJECT
public:
    enum class PageKind { Shell, Inner };

    // Which buttons show for a page kind at a window size class.
    struct Buttons
    {
        bool back = false;
        bool menu = false;
        bool newReport = false;
        bool logout = false;
        bool operator==(const Buttons &) const = default;
    };
    // `wide`: the window is of the large tablet or computer class, where the
    // drawer stands beside the list and needs no menu button.
    static Buttons buttonsFor(PageKind kind, bool wide);

    explicit AppBarWidget(PageKind pageKind, QWidget *parent = nullptr);

    PageKind pageKind() const { return m_pageKind; }

Q_SIGNALS:
    // The menu button asks the shell to slide its drawer in.
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    void showOutboxCount(int count);
    QToolButton *makeButton(Icons::Glyph glyph, int size, const QString &objectName, const QString &name);

    PageKind m_pageKind;
    QToolButton *m_back;
    QToolButton *m_menu;
    QToolButton *m_newReport;
    QToolButton *m_logout;
    QToolButton *m_outbox = nullptr; // "Hələ göndərilməyib: N", on the admin shell only
};
