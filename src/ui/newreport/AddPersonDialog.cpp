/*
 * Offers the persons the controller has filtered and hands the picked one back to it. The
 * constructor picks the exhausted or the list layout once, from filteredUsers(), so the caller
 * must run the filter before building the dialog. Typing goes to the controller's runFilter(), and
 * the model re-reads the offered persons when the controller reports an update. A filter on the
 * whole application closes the dialog on a press outside it, and the destructor takes that filter
 * off again.
 */
#include "ui/newreport/AddPersonDialog.h"

#include "core/newreport/NewDiscrepancyController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/newreport/PersonListModel.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>

AddPersonDialog::AddPersonDialog(NewDiscrepancyController &controller, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_controller(controller)
    , m_exhausted(controller.filteredUsers().isEmpty())
{
    setObjectName(QStringLiteral("addPersonDialog"));
    // close() deletes the dialog through the event loop, so choose() and eventFilter() may still
    // return normally after calling it; nobody may keep the pointer beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground, true);
    // The type selector keeps the border and rounding on the dialog itself; bare declarations
    // would be inherited by the labels and the list as well.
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

    // Presses anywhere else in the application close the dialog (and go no further).
    qApp->installEventFilter(this);

    if (m_exhausted) {
        auto *text = new QLabel(QStringLiteral("Daxil edəcəyiniz istifadəçilər bitmişdir"), this);
        text->setObjectName(QStringLiteral("exhaustedText"));
        text->setWordWrap(true);
        layout->addWidget(text);
        return;
    }

    auto *search = new CustomerSearchTextField([this](const QString &text) { m_controller.runFilter(text); }, this);
    search->setObjectName(QStringLiteral("searchLineEdit"));
    search->setAccessibleName(QStringLiteral("Axtar"));
    layout->addWidget(search);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppConstantsColor::lineGrey().name()));
    layout->addWidget(divider);

    m_model = new PersonListModel(m_controller, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("personListArea"));
    m_list->setAccessibleName(QStringLiteral("İşçilər"));
    m_list->setModel(m_model);
    // The view measures one row and takes that height for the rest, so the rows must stay equally
    // high.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(
        QStringLiteral("QListView { color: %1; outline: none; }"
                       "QListView::item { padding: 8px 6px; border: none; }"
                       "QListView::item:hover, QListView::item:selected { background: %2; color: %1; }")
            .arg(AppConstantsColor::brandNavy().name(), AppConstantsColor::brandNavyTint().name()));
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(&m_controller, &Controller::update, m_model, &PersonListModel::reload);
    // Down from the search field goes into the list.
    m_search = search;
    search->installEventFilter(this);
}

AddPersonDialog::~AddPersonDialog()
{
    qApp->removeEventFilter(this);
}

void AddPersonDialog::choose(int row)
{
    const QList<UserRef> &offered = m_controller.filteredUsers();
    if (row < 0 || row >= offered.size())
        return;
    // Copied out before addUser(), so the person handed over does not depend on the offered list
    // staying as it was.
    const UserRef person = offered.at(row);
    m_controller.addUser(person);
    close();
}

// Presses also pass through here for QWindow objects, which are not widgets: the isWidgetType()
// test must stand before the cast. Swallowing the press means that the control underneath does not
// react.
bool AddPersonDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the dialog closes it, as a tap outside a popup does.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() != this) {
        close();
        return true;
    }
    // With no rows, Down goes on to the field as usual, since index(0) would be invalid.
    if (m_list && watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentIndex(m_model->index(0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AddPersonDialog::showEvent(QShowEvent *event)
{
    placeOverParent();
    QDialog::showEvent(event);
}

// For a window of 1000 x 700 the width is 800 cut to 480 and the list is 140 high. The list height
// is fixed first because sizeHint() includes it, and the move comes last because it needs the
// final height.
void AddPersonDialog::placeOverParent()
{
    QWidget *win = parentWidget() ? parentWidget()->window() : nullptr;
    if (!win)
        return;
    const QSizeF ws = ResponsiveLayout::windowSize(win);
    const int width = std::clamp(static_cast<int>(ws.width() * 0.8), 180, 480);
    if (m_list)
        m_list->setFixedHeight(std::max(40, static_cast<int>(ws.height() * 0.2)));
    adjustSize();
    resize(width, sizeHint().height());
    const QPoint centre = win->mapToGlobal(win->rect().center());
    move(centre - QPoint(width / 2, height() / 2));
}
