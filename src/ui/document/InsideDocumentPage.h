#pragma once

#include <QWidget>

class ExpandablePanel;
class InsideDocumentPageController;

// The report detail page: a nonconformity report laid out like the plant's
// paper form, in four expandable panels, under the back-arrow top bar. It
// shows the built-in sample report whichever card opened it.
class InsideDocumentPage final : public QWidget
{
    Q_OBJECT
public:
    explicit InsideDocumentPage(QWidget *parent = nullptr);

    // The top bar area shared with the new report form: 100 pixels high,
    // the app bar of an inner page (back arrow only), empty on tiny windows.
    static QWidget *appBarSection();

    ExpandablePanel *panel(int index) const; // 0 header, 1 finding, 2 root cause, 3 correction

private:
    QWidget *headerContent();
    QWidget *findingContent();
    QWidget *rootCauseContent();
    QWidget *correctionContent();
    void redrawHeaderTitle();
    void relayout();

    InsideDocumentPageController &m_controller;
    QList<ExpandablePanel *> m_panels;
    QList<QWidget *> m_wideBoxes; // boxes 0.95 of the window wide
    QWidget *m_body = nullptr;
};
