/*
 * Builds the name dialog and the two-button row that ends it. The constructor stacks the heading
 * over the scrolling field, setButtons appends a row below them, and confirmCancelRow makes such a
 * row wired to the dialog. The name travels in a TextEditingController: the field gets it at
 * construction and confirm reads it back, so both must be given the same holder.
 */
#include "ui/catalogue/CatalogueDialog.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextButton.h"
#include "ui/common/TextEditingController.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CatalogueDialog::CatalogueDialog(const QString &title, const QString &hint, TextEditingController *nameController,
                                 QWidget *parent)
    : QDialog(parent)
    , m_field(new CustomerTextField(QStringLiteral("Ad:"), hint, nameController))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("catalogueDialog"));
    setWindowTitle(title);
    setModal(true);
    // Because of this, accept() and reject() also delete the dialog, by a deferred delete once
    // control is back in the event loop. Code that keeps a pointer to it needs one that turns
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    // No close box: the dialog's own buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_field->lineEdit()->setObjectName(QStringLiteral("nameLineEdit"));

    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitleLabel"));
    QFont f = heading->font();
    f.setPixelSize(20);
    heading->setFont(f);
    heading->setWordWrap(true);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dialogScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // The field was created without a parent. Adding it here makes it a child of the content
    // widget, which the scroll area then owns, so it goes when the dialog goes.
    contentLayout->addWidget(m_field);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    scroll->setMinimumHeight(m_field->sizeHint().height() + 4);

    m_layout->setContentsMargins(24, 20, 24, 12);
    m_layout->setSpacing(16);
    m_layout->addWidget(heading);
    m_layout->addWidget(scroll, 1);
    // Normally 360, but 16 less than the parent's window when that is narrow: a window 320 wide
    // gives min(360, 304) = 304, one 500 wide gives 360.
    setMinimumWidth(qMin(360, parent ? parent->window()->width() - 16 : 360));
    setFocusProxy(m_field);
}

void CatalogueDialog::setButtons(QWidget *buttons)
{
    // Appends below the scroll area on each call, so call it once per dialog.
    m_layout->addWidget(buttons, 0, Qt::AlignRight);
}

namespace {
// A dialog's text button: semi-bold text in `color`, on a faint tint of it when hovered.
TextButtonLook dialogLook(const QColor &color)
{
    QColor tint = color;
    tint.setAlpha(30);
    return { color, tint, 8, 600, 4 };
}
} // namespace

QWidget *DialogButtons::confirmCancelRow(QDialog *dialog, const QString &confirmText, TextEditingController *holder,
                                         std::function<void(const QString &)> onConfirm)
{
    auto *row = new QWidget(dialog);
    row->setObjectName(QStringLiteral("dialogButtons"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *confirm
        = textButton(confirmText, dialogLook(AppConstantsColor::confirmGreen()), QStringLiteral("confirmButton"), row);
    auto *cancel = textButton(
        QStringLiteral("Ləğv et"), dialogLook(AppConstantsColor::cancelRed()), QStringLiteral("cancelButton"), row);
    layout->addWidget(confirm);
    layout->addWidget(cancel);

    // The holder can be replaced and deleted while the dialog is open; the guard then turns null
    // and confirm passes on an empty text.
    QPointer<TextEditingController> guard = holder;
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, guard, run = std::move(onConfirm)] {
        const QString text = guard ? guard->text() : QString();
        // The dialog closes at once; the table changes when the following read is answered.
        dialog->accept();
        run(text);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
