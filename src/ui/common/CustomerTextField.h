#pragma once

#include <QFrame>
#include <QPointer>

#include "ui/common/TextEditingController.h"

class QLabel;
class QLineEdit;
class TextEditingController;

// The labelled one-line field of the add and edit dialogs: a card with a thin
// grey border, the label in bold above an input line that shows the hint while
// empty. The line takes the keyboard focus when shown; every typed change goes
// straight into the text holder. Enter neither confirms nor closes anything.
// With `masked` every character shows as "•".
class CustomerTextField final : public QFrame
{
    Q_OBJECT
public:
    CustomerTextField(const QString &label, const QString &hint, TextEditingController *textHolder,
                      bool masked = false, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    TextEditingController *textHolder() const { return m_holder; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QLineEdit *m_edit;
    QPointer<TextEditingController> m_holder;
};
