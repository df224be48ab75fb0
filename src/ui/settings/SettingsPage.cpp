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

void SettingsPage::buildPage()
{
    // Searching is not offered on these pages: the field takes text and the table keeps every row.
    m_search = new CustomerSearchTextField([](const QString &) {});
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
    return table;
}

SettingsDialog *SettingsPage::newDialog(const QString &title)
{
    if (m_dialog)
        m_dialog->close();
    m_dialog = new SettingsDialog(title, this);
    return m_dialog;
}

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
