#pragma once

#include "ui/settings/SettingsPage.h"

class TextEditingController;

// "İcazələr": who may use the system, in which role and which reports each
// person sees. The password column never shows a password, and the dialog's
// password field shows bullets only. The dialog's buttons only close it.
class PermisssionPage final : public SettingsPage
{
    Q_OBJECT
public:
    class Holders final : public QObject
    {
    public:
        explicit Holders(QObject *parent = nullptr);
        TextEditingController *usernameController;
        TextEditingController *passwordController;
    };

    // Without holders the page makes its own.
    explicit PermisssionPage(Holders *holders = nullptr, QWidget *parent = nullptr);

    Holders *holders() const { return m_holders; }

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override;

private:
    void buildDialogButtons(SettingsDialog *dialog);

    QPointer<Holders> m_holders;
};
