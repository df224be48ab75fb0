#pragma once

#include <QListView>

class DocumentController;
class DocumentListModel;
class DocumentDelegate;

// The report inbox: one card per message of DocumentController, painted on
// demand. Tapping a card opens the report detail page: the server's report
// when the list holds the server's reports, the sample report otherwise.
class DocumentScreen final : public QListView
{
    Q_OBJECT
public:
    explicit DocumentScreen(QWidget *parent = nullptr);
    // A list over another controller (the ordinary user's own reports);
    // `officeActions` false opens the detail page read-only.
    DocumentScreen(DocumentController &controller, bool officeActions, QWidget *parent = nullptr);

    DocumentListModel *listModel() const { return m_model; }
    DocumentDelegate *delegate() const { return m_delegate; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open();

    DocumentListModel *m_model;
    DocumentDelegate *m_delegate;
    bool m_officeActions = true;
};
