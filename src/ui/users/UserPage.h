#pragma once

#include <QWidget>

class DocumentController;
class DocumentScreen;
class QLabel;
class QPushButton;
class QToolButton;
class ReportsClient;

// The ordinary user's screen: the user's own reports (the inbox's cards; a
// card opens the report read-only), "Yeni uyğunsuzluq" to file a new one,
// the profile and the logout (a shared desk is left signed out). The server
// gives an ordinary user only the reports their vision lets them see.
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
    QToolButton *profileButton() const { return m_profile; }
    QToolButton *logoutButton() const { return m_logout; }
    // "Hələ hesabat yoxdur", shown in place of the list while the user has no report.
    QLabel *emptyLabel() const { return m_empty; }
    // "İndi göndər": shown while reports this person queued wait in the desk's outbox.
    QPushButton *sendNowButton() const { return m_sendNow; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    DocumentController *m_controller;
    DocumentScreen *m_screen;
    QPushButton *m_newReport;
    QToolButton *m_profile;
    QToolButton *m_logout;
    QLabel *m_empty = nullptr;
    QPushButton *m_sendNow = nullptr;
    bool m_loaded = false;
};
