#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/settings/SettingsDialog.h"

#include <functional>

class CustomerTextAndTextField;
class PageTopBar;
class QLabel;
class TextEditingController;

// "Profil": five fields (name, surname, mail, telephone, password).
// "Ləğv et" starts the report workbook export without waiting for it.
//
// Without a server session nothing is saved: "Dəyişmək" writes the typed
// name to the console. Signed in through the server the page shows the
// signed-in person (name and surname as the office keeps them, read only);
// "Dəyişmək" saves the telephone and mail, and a password typed into
// "Şifrə: " after asking for the current one.
class ProfilScreen final : public QWidget
{
    Q_OBJECT
public:
    // The page object's five holders with their initial texts.
    class Holders final : public QObject
    {
    public:
        explicit Holders(QObject *parent = nullptr);
        TextEditingController *nameController;
        TextEditingController *surnameController;
        TextEditingController *mailController;
        TextEditingController *phoneController;
        TextEditingController *passwordController;
    };

    // Without holders the screen makes its own.
    explicit ProfilScreen(Holders *holders = nullptr, QWidget *parent = nullptr);

    Holders *holders() const { return m_holders; }
    bool isLive() const { return m_live; }
    // What the last save said ("Yadda saxlanıldı", or why it was refused).
    QLabel *statusLabel() const { return m_status; }
    // The question for the current password, while it is open.
    SettingsDialog *passwordDialog() const { return m_passwordDialog; }

    // What "Ləğv et" starts; tests may replace it. By default the workbook export.
    using ExportStarter = std::function<void(QWidget *context)>;
    static void setExportStarterForTests(ExportStarter starter);

private:
    void change();
    void cancel();
    void fill();
    void askCurrentPassword(const QString &next);
    void say(const QString &text, bool failed);

    QPointer<Holders> m_holders;
    bool m_live;
    bool m_filled = false;
    QLabel *m_status = nullptr;
    QPointer<SettingsDialog> m_passwordDialog;
    QList<CustomerTextAndTextField *> m_rows;
};
