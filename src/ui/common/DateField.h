#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QDialog;
class QLineEdit;
class QToolButton;

// A date typed as dd.MM.yyyy (the dots may be typed or left out) or picked
// from a calendar that opens at the date shown, or at today when none is.
// Empty is "no date". The calendar is a dialog, so screen readers reach it,
// and speaks the field's locale: month and day names, the first day of the week.
class DateField final : public QWidget
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // The date shown; invalid while the field is empty or holds no real date.
    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate &date);
    // Something typed that is not a date (an incomplete one, 31.02.2027…).
    bool hasUnreadableText() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    // The calendar while its dialog is open.
    QCalendarWidget *openCalendar() const { return m_calendar; }
    void openCalendarDialog();

    static QString format() { return QStringLiteral("dd.MM.yyyy"); }

Q_SIGNALS:
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QDialog *m_dialog = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_last;
};
