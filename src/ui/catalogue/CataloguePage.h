#pragma once

#include "ui/catalogue/CatalogueDialogs.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueScreenActions.h"

#include <QWidget>

#include <optional>

class CatalogueDialog;
class CatalogueScreenState;
class CatalogueView;
class CustomerColumn;
class TextEditingController;

// What tells the applies-to, causes and raised-to screens apart.
struct CataloguePageLook
{
    QString title;          // page title
    QString addDialogTitle; // title of the add dialog
    QString hint;           // hint of the name field
    QString consolePrefix;  // written before the dialog's id when a dialog opens
    CatalogueRegion::Shows shows = CatalogueRegion::Shows::ByLoading;
};

// A catalogue screen on the page frame (CustomerColumn): search field,
// divider and table, an add dialog and an edit dialog per record.
class CataloguePage : public QWidget
{
    Q_OBJECT
public:
    ~CataloguePage() override;

    // The text of the dialog's name field; replaced when an edit dialog opens.
    TextEditingController *nameController() const;

    // Opens the add or edit dialog; the console line goes first.
    void _showMyDialog(const QString &title, const QString &confirmText, CatalogueDialogs::Mode mode,
        const std::optional<QString> &id = std::nullopt);
    // The two buttons of that dialog: the confirm text in green, then "Ləğv et" in red.
    // Confirm always sends: an add adds, an edit renames the record `id`.
    QWidget *buildDialogButtons(CatalogueDialog *dialog, const QString &confirmText, CatalogueDialogs::Mode mode,
        const std::optional<QString> &id);

    CustomerColumn *column() const { return m_column; }
    CatalogueView *view() const { return m_view; }
    // The dialog on show, or nullptr.
    CatalogueDialog *openDialog() const;

protected:
    // Without a state from the creator the page keeps its own.
    CataloguePage(CatalogueScreenActions actions, CataloguePageLook look, CatalogueScreenState *state,
                  QWidget *parent);

private:
    void edit(const CatalogueFields &record);

    CatalogueScreenActions m_actions;
    CataloguePageLook m_look;
    CatalogueScreenState *m_state;
    CatalogueView *m_view;
    CustomerColumn *m_column;
    CatalogueDialogs *m_dialogs = nullptr;
};
