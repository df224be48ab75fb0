/*
 * Builds the modal name dialog and its row of confirm and cancel buttons. The caller creates the
 * dialog first, then makes the row with confirmCancelRow, which needs the dialog as parent, and
 * places it with setButtons. The name travels through a TextEditingController: the field is built
 * on it and the confirm handler reads the text back from it.
 */
#include "ui/catalogue/CatalogueDialog.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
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
    // Closing destroys the dialog, so whoever keeps a pointer to it needs one that clears itself,
    // such as QPointer.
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
    contentLayout->addWidget(m_field);
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    // The area may shrink with a low window, but never below the height of the one field plus 4
    // pixels.
    scroll->setMinimumHeight(m_field->sizeHint().height() + 4);

    m_layout->setContentsMargins(24, 20, 24, 12);
    m_layout->setSpacing(16);
    m_layout->addWidget(heading);
    m_layout->addWidget(scroll, 1);
    // Leaves 16 pixels free in a narrow window: a 300 pixel window gives a minimum of 284, an 800
    // pixel one gives 360. Without a parent it is 360.
    setMinimumWidth(qMin(360, parent ? parent->window()->width() - 16 : 360));
    setFocusProxy(m_field);
}

// Appends below what the layout already holds, so a second call would add a second row instead of
// replacing the first.
void CatalogueDialog::setButtons(QWidget *buttons)
{
    m_layout->addWidget(buttons, 0, Qt::AlignRight);
}

QPushButton *DialogButtons::textButton(const QString &text, const QColor &color, const QString &objectName,
                                       QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setFlat(true);
    // Enter in the dialog's field must not press a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    // The hover and focus background is the text colour at alpha 30 of 255: a colour of 200, 0, 0
    // gives rgba(200,0,0,30).
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; font-weight: 600; }"
                                    "QPushButton:hover, QPushButton:focus { background: %2; border-radius: 4px; }")
                         .arg(color.name(), QStringLiteral("rgba(%1,%2,%3,30)").arg(color.red()).arg(color.green()).arg(color.blue())));
    return b;
}

QWidget *DialogButtons::confirmCancelRow(QDialog *dialog, const QString &confirmText, TextEditingController *holder,
                                         std::function<void(const QString &)> onConfirm)
{
    auto *row = new QWidget(dialog);
    row->setObjectName(QStringLiteral("dialogButtons"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *confirm = textButton(confirmText, AppConstantsColor::confirmGreen(), QStringLiteral("confirmButton"), row);
    auto *cancel = textButton(QStringLiteral("Ləğv et"), AppConstantsColor::cancelRed(), QStringLiteral("cancelButton"), row);
    layout->addWidget(confirm);
    layout->addWidget(cancel);

    // The holder belongs to the screen state and can be replaced while the dialog exists. The
    // guard then turns null and the text counts as empty.
    QPointer<TextEditingController> guard = holder;
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, guard, run = std::move(onConfirm)] {
        // The text is copied before the dialog closes, so nothing that follows depends on the
        // field or the holder.
        const QString text = guard ? guard->text() : QString();
        // The dialog closes at once; the table changes when the following read is answered.
        dialog->accept();
        run(text);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
