#pragma once

#include "ui/settings/SettingsPage.h"

#include "ui/common/TextEditingController.h"

// "Tədbir": the kinds of corrective action. The add button opens the dialog
// in add mode with an empty name; a row's pencil opens it in change mode with
// the row's name. Without a server session the buttons only close the dialog
// and the table never changes; signed in through the server "Əlavə et" adds,
// "Dəyiş" renames, the bin hides a kind and the search narrows the rows.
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
    bool isLive() const { return m_live; }
    void _showMyDialog(Mode mode, const QString &rowName = {}, const QString &id = {});

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override { _showMyDialog(Mode::Add); }
    void editRow(int row) override;
    void deleteRow(int row) override;
    void searchChanged(const QString &text) override;

private:
    void buildDialogButtons(SettingsDialog *dialog, Mode mode, const QString &id);

    QPointer<TextEditingController> m_nameController;
    Mode m_mode = Mode::Add;
    bool m_live;
};
