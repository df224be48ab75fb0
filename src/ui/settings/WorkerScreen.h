#pragma once

#include "ui/settings/SettingsPage.h"

class TextEditingController;

// "İşçilər": the generated sample workers and a dialog for a new worker. The
// dialog's buttons only close it.
class WorkerScreen final : public SettingsPage
{
    Q_OBJECT
public:
    // The page object's text holders, created empty with the page object.
    class Holders final : public QObject
    {
    public:
        explicit Holders(QObject *parent = nullptr);
        TextEditingController *nameController;
        TextEditingController *surnameController;
        TextEditingController *phoneController;
        TextEditingController *mailController;
    };

    // Without holders the screen makes its own.
    explicit WorkerScreen(Holders *holders = nullptr, QWidget *parent = nullptr);

    Holders *holders() const { return m_holders; }

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override;

private:
    void buildDialogButtons(SettingsDialog *dialog);

    QPointer<Holders> m_holders;
};
