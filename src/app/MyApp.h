#pragma once

#include <QLocale>
#include <QMainWindow>

class Navigator;
class SessionExpiry;

// The application root: window, look and the navigation stack with the home screen.
class MyApp final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }
    // The locale the whole client runs in: az_AZ.
    static QLocale appLocale();

private:
    Navigator *m_navigator;
    SessionExpiry *m_expiry;
};
