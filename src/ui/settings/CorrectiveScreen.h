#pragma once

#include "ui/settings/SettingsPage.h"

#include "ui/common/TextEditingController.h"

// "Tədbir": the kinds of corrective action. The add button opens the dialog
// in add mode with an empty name; a row's pencil opens it in change mode with
// the row's name. Either way the buttons only close the dialog and the table
// never changes.
class CorrectiveScreen final : public SettingsPage
{
    Q_OBJECT
public:
    enum class Mode { Add, Change };

    // `nameController` is the empty holder handed over by the menu; every
    // opening of the dialog replaces it with a fresh one.
    explicit CorrectiveScreen(TextEditingController *nameController = nullptr, QWidget *parent = nullptr);

    TextEditingController *nameController() const { return m_nameController; }
    Mode dialogMode() const { return m_mode; }
    void _showMyDialog(Mode mode, const QString &rowName = {});

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override { _showMyDialog(Mode::Add); }
    void editRow(int row) override;

private:
    void buildDialogButtons(SettingsDialog *dialog, Mode mode);

    QPointer<TextEditingController> m_nameController;
    Mode m_mode = Mode::Add;
};
