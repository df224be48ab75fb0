#pragma once

#include "ui/settings/SettingsPage.h"

#include "ui/common/TextEditingController.h"

// "Alt bölmə": the built-in under-sections with the section above each, and
// a dialog for a new under-section (name and upper section). Nothing is
// stored: the dialog's buttons only close it.
class UnderSectionScreen final : public SettingsPage
{
    Q_OBJECT
public:
    // `nameController` belongs to the page object that opened the screen and
    // keeps the typed name while that object lives; without one the screen makes its own.
    explicit UnderSectionScreen(TextEditingController *nameController = nullptr, QWidget *parent = nullptr);

    TextEditingController *nameController() const { return m_nameController; }

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override;

private:
    void buildDialogButtons(SettingsDialog *dialog);

    QPointer<TextEditingController> m_nameController;
};
