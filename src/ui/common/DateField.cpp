/*
 * Pairs a masked line edit with a button that opens a calendar dialog; the line's text is the one
 * source of the date. Typing, setDate() and a calendar pick all end in the line's textChanged,
 * whose handler refreshes the error look and emits dateChanged when the parsed date differs from
 * the last one. An event filter on the line adds what depends on clicks and focus.
 */
#include "ui/common/DateField.h"

#include "ui/common/Icons.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Day, month and year; the dots are the mask's own and are stepped over when typed.
const QString kMask = QStringLiteral("99.99.9999;_");

// With the mask set, an empty line still returns its two dots, so emptiness is judged by the
// digits: "15.0." gives "150" and ".." gives nothing.
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}
} // namespace

DateField::DateField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("dateField"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit->setObjectName(QStringLiteral("dateLineEdit"));
    m_edit->setInputMask(kMask);
    m_edit->setToolTip(QStringLiteral("gün.ay.il, məsələn 15.02.2027"));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setIcon(Icons::icon(Icons::Event));
    m_button->setToolTip(QStringLiteral("Təqvim"));
    m_button->setAccessibleName(QStringLiteral("Təqvim"));
    row->addWidget(m_button);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        showState();
        const QDate now = date();
        // Incomplete texts all parse to the same invalid date, so typing 15.02.2027 into an empty
        // field emits once, at the eighth digit; deleting a digit then emits an invalid date.
        if (now != m_last) {
            m_last = now;
            Q_EMIT dateChanged(now);
        }
    });
    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendarDialog);
    showState();
}

QDate DateField::date() const
{
    return QDate::fromString(m_edit->text(), format());
}

void DateField::setDate(const QDate &date)
{
    m_edit->setText(date.isValid() ? date.toString(format()) : QString());
}

bool DateField::hasUnreadableText() const
{
    return !digitsOf(m_edit->text()).isEmpty() && !date().isValid();
}

void DateField::openCalendarDialog()
{
    if (m_dialog)
        return;
    m_dialog = new QDialog(this);
    m_dialog->setObjectName(QStringLiteral("calendarDialog"));
    m_dialog->setWindowTitle(QStringLiteral("Tarix seçin"));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(m_dialog);
    m_calendar = new QCalendarWidget(m_dialog);
    m_calendar->setObjectName(QStringLiteral("calendarWidget"));
    m_calendar->setAccessibleName(QStringLiteral("Təqvim"));
    m_calendar->setLocale(locale());
    m_calendar->setFirstDayOfWeek(locale().firstDayOfWeek());
    m_calendar->setGridVisible(true);
    const QDate shown = date().isValid() ? date() : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    layout->addWidget(m_calendar);
    const auto pick = [this](const QDate &picked) {
        setDate(picked);
        m_dialog->accept();
    };
    connect(m_calendar, &QCalendarWidget::activated, m_dialog, pick);
    connect(m_calendar, &QCalendarWidget::clicked, m_dialog, pick);
    // finished comes for a pick and for a cancel alike. The dialog deletes itself on closing, so
    // both pointers are cleared here, which also lets the next call past the check at the top.
    connect(m_dialog, &QDialog::finished, this, [this] {
        m_dialog = nullptr;
        m_calendar = nullptr;
        m_edit->setFocus(Qt::OtherFocusReason);
    });
    m_dialog->open();
    m_calendar->setFocus(Qt::OtherFocusReason);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    // A click into an empty field starts the typing at the day, wherever it landed.
    if (watched == m_edit && event->type() == QEvent::MouseButtonRelease && digitsOf(m_edit->text()).isEmpty())
        m_edit->setCursorPosition(0);
    if (watched == m_edit && event->type() == QEvent::FocusIn && digitsOf(m_edit->text()).isEmpty())
        m_edit->setCursorPosition(0);
    // Leaving the line changes no text, so textChanged would not mark a half-typed date; the state
    // is worked out again here.
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        showState();
    return QWidget::eventFilter(watched, event);
}

// A date still being typed is left unmarked: 15.02 stays plain while the line has the focus and
// turns red on leaving, but 31.02.2027 turns red at its eighth digit.
void DateField::showState()
{
    // What was typed and cannot be read as a date shows, and is said, as such.
    const bool bad = hasUnreadableText() && (!m_edit->hasFocus() || digitsOf(m_edit->text()).size() == 8);
    m_edit->setStyleSheet(bad ? QStringLiteral("QLineEdit { border: 2px solid #C62828; }") : QString());
    m_edit->setAccessibleDescription(bad ? QStringLiteral("Tarix gün.ay.il şəklində yazılmalıdır") : QString());
}
