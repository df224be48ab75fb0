#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;
#include "ui/common/TextEditingController.h"

// One row of the profile page: a card with the label in bold and a one-line
// field taking the rest of the row. The field edits `controller`; with
// `hideText` every character shows as a bullet (•) and the text cannot be
// copied out.
class CustomerTextAndTextField final : public QFrame
{
    Q_OBJECT
public:
    CustomerTextAndTextField(TextEditingController *controller, const QString &label, bool hideText,
                             QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    bool hideText() const { return m_hideText; }

private:
    QPointer<TextEditingController> m_controller;
    QLabel *m_label;
    QLineEdit *m_edit;
    bool m_hideText;
};
