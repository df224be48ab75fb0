#pragma once

#include <QWidget>

class DocumentController;
class DocumentScreen;
class QLabel;
class QPushButton;
class ReportsClient;

// The ordinary user's screen: the user's own reports (the inbox's cards; a
// card opens the report read-only) and "Yeni uyğunsuzluq" to file a new one.
// The server gives an ordinary user only the reports they sent.
class UserPage final : public QWidget
{
    Q_OBJECT
public:
    // Over the reports client of the run's inbox.
    explicit UserPage(QWidget *parent = nullptr);
    explicit UserPage(ReportsClient *client, QWidget *parent = nullptr);

    DocumentController &controller() const { return *m_controller; }
    DocumentScreen *documentScreen() const { return m_screen; }
    QPushButton *newReportButton() const { return m_newReport; }
    // "Hələ hesabat yoxdur", shown in place of the list while the user has no report.
    QLabel *emptyLabel() const { return m_empty; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    DocumentController *m_controller;
    DocumentScreen *m_screen;
    QPushButton *m_newReport;
    QLabel *m_empty = nullptr;
    bool m_loaded = false;
};
