#pragma once

#include <QListView>

class DocumentListModel;
class DocumentDelegate;

// The report inbox: one card per message of DocumentController, painted on
// demand. Tapping a card opens the report detail page.
class DocumentScreen final : public QListView
{
    Q_OBJECT
public:
    explicit DocumentScreen(QWidget *parent = nullptr);

    DocumentListModel *listModel() const { return m_model; }
    DocumentDelegate *delegate() const { return m_delegate; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open();

    DocumentListModel *m_model;
    DocumentDelegate *m_delegate;
};
