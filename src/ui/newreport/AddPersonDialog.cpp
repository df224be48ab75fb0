#include "ui/newreport/AddPersonDialog.h"

#include "core/newreport/NewDiscrepancyController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/ResponsiveChooser.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AddPersonDialog::AddPersonDialog(NewDiscrepancyController &controller, QWidget *parent)
    : QDialog(parent, Qt::Popup)
    , m_controller(controller)
    , m_exhausted(controller.filteredUsers().isEmpty())
{
    setObjectName(QStringLiteral("addPersonDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("AddPersonDialog { background: white; border: 1px solid %1; border-radius: 6px; }")
                      .arg(AppConstantsColor::outlineGrey().name()));
    const QString title = m_exhausted ? QString() : QStringLiteral("Əlavə et");
    setWindowTitle(title);
    setAccessibleName(m_exhausted ? QStringLiteral("İstifadəçi əlavə et") : title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    QFont tf = titleLabel->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    titleLabel->setFont(tf);
    titleLabel->setVisible(!m_exhausted);
    layout->addWidget(titleLabel);

    if (m_exhausted) {
        auto *text = new QLabel(QStringLiteral("Daxil edəcəyiniz istifadəçilər bitmişdir"), this);
        text->setObjectName(QStringLiteral("exhaustedText"));
        text->setWordWrap(true);
        layout->addWidget(text);
        return;
    }

    auto *search = new CustomerSearchTextField(
        [this](const QString &text) { m_controller.runFilter(text); }, this);
    search->setObjectName(QStringLiteral("searchLineEdit"));
    layout->addWidget(search);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppConstantsColor::lineGrey().name()));
    layout->addWidget(divider);

    m_listArea = new QScrollArea(this);
    m_listArea->setObjectName(QStringLiteral("personListArea"));
    m_listArea->setWidgetResizable(true);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_listArea);
    rebuildList();
    connect(&m_controller, &Controller::update, this, &AddPersonDialog::rebuildList);
}

void AddPersonDialog::rebuildList()
{
    if (!m_listArea)
        return;
    if (m_list) {
        m_list->hide();
        m_list->setParent(nullptr);
        m_list->deleteLater();
    }
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("personList"));
    auto *col = new QVBoxLayout(m_list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const UserRef &person : m_controller.filteredUsers()) {
        auto *button = new QPushButton(person->name, m_list);
        button->setObjectName(QStringLiteral("personButton"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 8px 6px; color: %1; border: none; }"
                           "QPushButton:hover, QPushButton:focus { background: %2; }")
                .arg(AppConstantsColor::brandNavy().name(), AppConstantsColor::brandNavyTint().name()));
        connect(button, &QPushButton::clicked, this, [this, person] {
            m_controller.addUser(person);
            close();
        });
        col->addWidget(button);
    }
    col->addStretch();
    m_listArea->setWidget(m_list);
}

void AddPersonDialog::showEvent(QShowEvent *event)
{
    placeOverParent();
    QDialog::showEvent(event);
}

void AddPersonDialog::placeOverParent()
{
    QWidget *win = parentWidget() ? parentWidget()->window() : nullptr;
    if (!win)
        return;
    const QSizeF ws = ResponsiveLayout::windowSize(win);
    const int width = std::clamp(static_cast<int>(ws.width() * 0.8), 180, 480);
    if (m_listArea)
        m_listArea->setFixedHeight(std::max(40, static_cast<int>(ws.height() * 0.2)));
    adjustSize();
    resize(width, sizeHint().height());
    const QPoint centre = win->mapToGlobal(win->rect().center());
    move(centre - QPoint(width / 2, height() / 2));
}
