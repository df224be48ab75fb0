#pragma once

#include "ui/settings/SettingsPage.h"

class TextEditingController;

// "İcazələr": who may use the system, in which role and which reports each
// person sees. The password column never shows a password, and the dialog's
// password field shows bullets only. Without a server session the rows are
// built in and the dialog's buttons only close it; signed in through the
// server the rows are the organisation's accounts: "Ad və Soyad" offers the
// workers, "Əlavə et" gives one an account (its username and password), the
// pencil changes an account (a password typed there resets it) and the bin
// removes one.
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
    bool isLive() const { return m_live; }

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override;
    void editRow(int row) override;
    void deleteRow(int row) override;
    void searchChanged(const QString &text) override;

private:
    void buildDialogButtons(SettingsDialog *dialog);
    void showLiveDialog(const QString &id);

    QPointer<Holders> m_holders;
    bool m_live;
    // The live dialog's choices.
    QString m_workerId;
    QString m_role = QStringLiteral("user");
    QString m_vision = QStringLiteral("own");
};
