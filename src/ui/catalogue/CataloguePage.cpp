/*
 * Assembles a catalogue screen from the operations and texts passed to its constructor.
 * Construction starts the read, puts the view into the column and then makes the dialogs.
 * Afterwards the table's buttons lead to hide or edit, while adding and editing both go through
 * _showMyDialog to buildDialogButtons, whose confirm calls add or update.
 */
#include "ui/catalogue/CataloguePage.h"

#include "core/catalogue/CatalogueRecord.h"
#include "core/log/Console.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueScreenState.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/RereadOnResize.h"
#include "ui/common/CustomerColumn.h"

#include <QVBoxLayout>

CataloguePage::CataloguePage(CatalogueScreenActions actions, CataloguePageLook look, CatalogueScreenState *state,
                             QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_look(std::move(look))
    , m_state(state ? state : new CatalogueScreenState(this))
{
    // Building the screen starts its read without waiting for it.
    m_actions.fetch();

    m_view = new CatalogueView(
        m_actions.controller, m_look.shows, m_actions.search,
        [this](const CatalogueFields &r) { m_actions.hide(r.id.value_or(QString())); },
        [this](const CatalogueFields &r) { edit(r); }, this);
    m_column = new CustomerColumn(
        m_look.title,
        [this] { _showMyDialog(m_look.addDialogTitle, QStringLiteral("Əlavə et"), CatalogueDialogs::Mode::Add); },
        { m_view }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_column);

    m_dialogs = new CatalogueDialogs(this, m_actions.controller, m_state, m_look.hint);

    // The first function is true just for the table page; with the spinner, the empty text or the
    // failure text showing it returns false.
    new RereadOnResize(
        this, [this] { return m_view->region()->page() == CatalogueRegion::Page::Table; },
        [this] { m_actions.fetch(); });
}

CataloguePage::~CataloguePage() = default;

TextEditingController *CataloguePage::nameController() const
{
    return m_dialogs->nameController();
}

CatalogueDialog *CataloguePage::openDialog() const
{
    return m_dialogs->openDialog();
}

void CataloguePage::edit(const CatalogueFields &record)
{
    // Must precede the dialog, which takes the holder current when it is built. Adding has no such
    // step, so its dialog starts with the text the holder already has.
    m_dialogs->startEdit(record.name.value_or(QString()));
    _showMyDialog(QStringLiteral("Məlumatı dəyiş"), QStringLiteral("Dəyiş"), CatalogueDialogs::Mode::Edit, record.id);
}

void CataloguePage::_showMyDialog(
    const QString &title, const QString &confirmText, CatalogueDialogs::Mode mode, const std::optional<QString> &id)
{
    // An add has no id, so its line is the prefix followed by "null".
    Console::line(m_look.consolePrefix + id.value_or(QStringLiteral("null")));
    m_dialogs->open(title, [&](CatalogueDialog *dialog) { return buildDialogButtons(dialog, confirmText, mode, id); });
}

QWidget *CataloguePage::buildDialogButtons(
    CatalogueDialog *dialog, const QString &confirmText, CatalogueDialogs::Mode mode, const std::optional<QString> &id)
{
    // Both closures keep copies, because they run after this call has returned. The second goes to
    // _showMyDialog and not to edit, whose startEdit would replace the restored text with the
    // record's old name.
    return m_dialogs->buttons(
        dialog, confirmText,
        [this, mode, id](const QString &text) {
            if (mode == CatalogueDialogs::Mode::Add)
                m_actions.add(text);
            else
                m_actions.update(text, id.value_or(QString()));
        },
        [this, title = dialog->windowTitle(), confirmText, mode, id] { _showMyDialog(title, confirmText, mode, id); });
}
