#pragma once

#include "ui/settings/SettingsPage.h"

#include "ui/common/TextEditingController.h"

// "Alt bölmə": the under-sections with the section above each, and a dialog
// for a new under-section (name and upper section). Without a server session
// the rows are built in and the dialog's buttons only close it; signed in
// through the server the rows are the organisation's, "Əlavə et" adds, the
// pencil changes a row ("Dəyiş") and the bin hides one.
class UnderSectionScreen final : public SettingsPage
{
    Q_OBJECT
public:
    // `nameController` belongs to the page object that opened the screen and
    // keeps the typed name while that object lives; without one the screen makes its own.
    explicit UnderSectionScreen(TextEditingController *nameController = nullptr, QWidget *parent = nullptr);

    TextEditingController *nameController() const { return m_nameController; }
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

    QPointer<TextEditingController> m_nameController;
    bool m_live;
    QString m_upperSectionId; // the live dialog's choice of section
};
