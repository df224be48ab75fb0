/*
 * Frames a settings page as a search field, a divider and a table in one column, and manages the
 * dialogs opened over it. The add button leads to _showMyDialog, the row icons to editRow and
 * deleteRow, and typed text to searchChanged; changed records come back through reloadTable and
 * fillModel. buildPage reaches the pure virtual columns and rows, so it has to run in the derived
 * constructor and not in this one. A dialog is made with newDialog, filled, then handed to
 * presentDialog.
 */
#include "ui/settings/SettingsPage.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/RowActions.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsTable.h"
#include "ui/settings/SettingsTableModel.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsPage::SettingsPage(const QString &title, const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setObjectName(objectName);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::editRow(int) { }

void SettingsPage::deleteRow(int) { }

void SettingsPage::searchChanged(const QString &) { }

// Replaces all rows at once. The first fill does not pass through here, since buildTable gives
// rows() straight to the new model, so an override takes effect from the first reloadTable on.
void SettingsPage::fillModel(SettingsTableModel *model)
{
    model->setRows(rows());
}

void SettingsPage::reloadTable()
{
    if (m_table)
        fillModel(m_table->tableModel());
}

void SettingsPage::askToHide(const QString &name, std::function<void()> yes)
{
    // One question at a time: the earlier one is closed before the pointer moves to the new one.
    // The QPointer turns null by itself once a closed dialog is deleted.
    if (m_question)
        m_question->close();
    m_question = new SettingsDialog(u"Silmək istəyirsiniz?"_s, this);
    m_question->setObjectName(u"hideQuestionDialog"_s);
    m_question->addText(u"«%1» siyahıdan silinsin?"_s.arg(name));
    QPushButton *remove = m_question->addButton(u"Sil"_s, AppConstantsColor::cancelRed(), u"confirmHideButton"_s);
    m_question->addButton(u"Ləğv et"_s, {}, u"cancelHideButton"_s);
    // The button's own accept was connected first, so the question is already closing when `yes`
    // runs. With the page as context, nothing runs after the page is gone.
    connect(remove, &QPushButton::clicked, this, [yes = std::move(yes)] {
        if (yes)
            yes();
    });
    // Narrows the modality set by the dialog's constructor to this window. It has to come before
    // show(), as a visible window does not take up a new modality.
    m_question->setWindowModality(Qt::WindowModal);
    m_question->fitToWindow();
    m_question->show();
    m_question->raise();
    m_question->activateWindow();
}

void SettingsPage::addSaveButton(
    SettingsDialog *dialog, const QString &text, const QColor &color, std::function<void(SaveDone)> save)
{
    QPushButton *button = dialog->addButton(text, color, u"confirmDialogButton"_s, SettingsDialog::Closes::No);
    // The user can cancel while the save is under way, which deletes the dialog. The guard is then
    // null and the late answer is dropped; the button is a child of the dialog, so the same check
    // covers it.
    QPointer<SettingsDialog> guard(dialog);
    connect(button, &QPushButton::clicked, dialog, [guard, button, save] {
        // One save at a time: the button waits for the server's answer.
        button->setEnabled(false);
        // Removes the reason of an earlier refusal, so it does not stand there during the new
        // attempt.
        guard->showError({});
        save([guard, button](bool ok, const QString &message) {
            if (!guard)
                return;
            button->setEnabled(true);
            if (ok)
                guard->accept();
            else
                guard->showError(message);
        });
    });
}

void SettingsPage::buildPage()
{
    // Without a server session the field takes text and the table keeps every row.
    m_search = new CustomerSearchTextField([this](const QString &text) { searchChanged(text); });
    m_search->setObjectName(u"searchLineEdit"_s);

    auto *divider = new QFrame;
    divider->setObjectName(u"searchDivider"_s);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(u"color: %1;"_s.arg(AppConstantsColor::lineGrey().name()));

    m_table = buildTable();
    m_column = new CustomerColumn(m_title, [this] { _showMyDialog(); }, {m_search, divider, m_table}, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_column);
}

SettingsTable *SettingsPage::buildTable()
{
    auto *table = new SettingsTable(new SettingsTableModel(columns(), rows()));
    connect(table->actions(), &RowActions::pencilClicked, this, [this](int row) { editRow(row); });
    connect(table->actions(), &RowActions::binClicked, this, [this](int row) { deleteRow(row); });
    return table;
}

SettingsDialog *SettingsPage::newDialog(const QString &title)
{
    if (m_dialog)
        m_dialog->close();
    m_dialog = new SettingsDialog(title, this);
    return m_dialog;
}

// Expects the content and buttons to be in place already, because the size is worked out here. The
// zero timer fires after the focus requests made during show(), and is dropped if the dialog goes
// first.
void SettingsPage::presentDialog(SettingsDialog *dialog)
{
    dialog->setWindowModality(Qt::WindowModal);
    dialog->fitToWindow();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Each text field asks for the focus when shown; the first one of the dialog keeps it.
    QTimer::singleShot(0, dialog, [dialog] {
        if (auto *first = dialog->findChild<CustomerTextField *>())
            first->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}
