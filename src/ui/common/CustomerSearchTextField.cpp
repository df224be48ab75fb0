/*
 * Sets up a one-line search input entirely in its constructor: looks, accessible names and the
 * link from text changes to the stored callback.
 */
#include "ui/common/CustomerSearchTextField.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QAction>
#include <QToolButton>

CustomerSearchTextField::CustomerSearchTextField(std::function<void(const QString &)> onChanged, QWidget *parent)
    : QLineEdit(parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("searchLineEdit"));
    setPlaceholderText(QStringLiteral("Axtar.."));
    setAccessibleName(QStringLiteral("Axtar"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(0);
    setMinimumHeight(40);
    auto *magnifier = addAction(Icons::icon(Icons::Search, QColor(0x61, 0x61, 0x61)), QLineEdit::TrailingPosition);
    magnifier->setToolTip(QStringLiteral("Axtar"));
    // The magnifier is drawn by a small tool button of the line edit: it is named too.
    const auto buttons = findChildren<QToolButton *>();
    // The button exists only once addAction() has run, so this lookup must come after it.
    for (QToolButton *button : buttons)
        button->setAccessibleName(QStringLiteral("Axtar"));
    // Border plus padding is 13 px in both states (1 + 12, focused 2 + 11), so the text doesn't
    // shift on focus. The radius is half the minimum height of 40.
    setStyleSheet(QStringLiteral("CustomerSearchTextField { border: 1px solid %1; border-radius: 20px; "
                                 "padding: 0 12px; background: white; }"
                                 "CustomerSearchTextField:focus { border: 2px solid %2; padding: 0 11px; }")
                      .arg(AppConstantsColor::compColorGtrey().name(), AppConstantsColor::brandNavy().name()));
    // setText() from code emits textChanged too, so it also reaches the callback.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_onChanged)
            m_onChanged(text);
    });
}
