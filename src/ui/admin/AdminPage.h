#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

class AppBarSection;
class DocumentScreen;
class DrawerPage;
class DrawerWidgetController;
class QLineEdit;
class QMouseEvent;
class QPropertyAnimation;

// The administrator's main screen: the top bar, the report list and the
// drawer (in place on large-tablet and computer windows, sliding in from the
// left edge at every size).
class AdminPage final : public QWidget
{
    Q_OBJECT
public:
    enum class BodyMode { Komp, Tiny, Phone };

    explicit AdminPage(QWidget *parent = nullptr);
    explicit AdminPage(DrawerWidgetController &controller, QWidget *parent = nullptr);

    BodyMode bodyMode() const { return m_mode; }
    bool isDrawerOpen() const { return m_drawerOpen; }
    void openDrawer();
    void closeDrawer();

    AppBarSection *appBarSection() const { return m_appBarSection; }
    DocumentScreen *documentScreen() const { return m_documentScreen; }
    QLineEdit *searchField() const { return m_searchField; }
    // The line shown over an empty list ("Hələ hesabat yoxdur", or that the
    // state or search chosen has none).
    QLabel *emptyLabel() const { return m_empty; }
    DrawerPage *inPlaceDrawer() const { return m_inPlaceDrawer; }
    DrawerPage *slideDrawer() const { return m_slideDrawer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Back on the shell from another page: the list is read again and the
    // drawer highlights the state the list shows.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redrawBody(bool always);
    void showEmpty();
    void placeOverlay();
    int slideWidth() const;
    bool followEdgeDrag(QWidget *receiver, QMouseEvent *event);

    DrawerWidgetController &m_controller;
    AppBarSection *m_appBarSection;
    QWidget *m_body;
    DrawerPage *m_inPlaceDrawer;
    QWidget *m_inboxColumn;
    QLineEdit *m_searchField;
    DocumentScreen *m_documentScreen;
    QLabel *m_empty;
    bool m_shownBefore = false;
    QWidget *m_scrim;
    DrawerPage *m_slideDrawer;
    QPropertyAnimation *m_slide;
    BodyMode m_mode = BodyMode::Komp;
    bool m_modeShown = false;
    bool m_drawerOpen = false;
    QPointer<QWidget> m_edgePressReceiver; // took a press at the left edge
    qreal m_dragStartX = 0;
    bool m_swallowDrag = false; // the drag opened the drawer: the rest of it is not passed on
};
