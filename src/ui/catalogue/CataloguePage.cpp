#include "ui/catalogue/CataloguePage.h"

#include "core/catalogue/CatalogueRecord.h"
#include "core/log/Console.h"
#include "core/network/ProjectNetworkManager.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueScreenState.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/ReopenAfterSignIn.h"
#include "ui/catalogue/RereadOnResize.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/TextEditingController.h"

#include <QHBoxLayout>
#include <QPushButton>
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
        [this] { _showMyDialog(m_look.addDialogTitle, QStringLiteral("Əlavə et"), 1); }, {m_view}, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_column);

    m_reopen = new ReopenAfterSignIn(m_actions.controller, ProjectNetworkManager::instance().session(), this);

    new RereadOnResize(
        this, [this] { return m_view->region()->page() == CatalogueRegion::Page::Table; },
        [this] { m_actions.fetch(); });
}

CataloguePage::~CataloguePage() = default;

TextEditingController *CataloguePage::nameController() const
{
    return m_state->nameController();
}

CatalogueDialog *CataloguePage::openDialog() const
{
    return m_dialog.data();
}

void CataloguePage::edit(const CatalogueFields &record)
{
    m_state->replaceNameController(record.name.value_or(QString()));
    _showMyDialog(QStringLiteral("Məlumatı dəyiş"), QStringLiteral("Dəyiş"), 2, record.id);
}

void CataloguePage::_showMyDialog(const QString &title, const QString &confirmText, int mode,
                                  const std::optional<QString> &id)
{
    Console::line(m_look.consolePrefix + id.value_or(QStringLiteral("null")));
    auto *dialog = new CatalogueDialog(title, m_look.hint, nameController(), this);
    dialog->setButtons(buildDialogButtons(dialog, confirmText, mode, id));
    m_dialog = dialog;
    dialog->open();
}

QWidget *CataloguePage::buildDialogButtons(CatalogueDialog *dialog, const QString &confirmText, int mode,
                                           const std::optional<QString> &id)
{
    return DialogButtons::confirmCancelRow(dialog, confirmText, nameController(),
                                           [this, title = dialog->windowTitle(), confirmText, mode, id](const QString &text) {
        m_reopen->arm([=, this] {
            m_state->replaceNameController(text);
            _showMyDialog(title, confirmText, mode, id);
        });
        if (mode == 1)
            m_actions.add(text);
        else
            m_actions.update(text, id.value_or(QString()));
    });
}
