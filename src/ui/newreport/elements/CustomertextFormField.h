#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class TextEditingController;

// When a field runs its validation rule.
enum class AutovalidateMode {
    Disabled, // only when validate() is called
    Always, // from the first display on, and after every change
    OnUserInteraction, // after every change, starting with the user's first change
};

// A labelled multi-line text field on a dark card: the label in white bold,
// a 10-pixel gap, then a white text box that starts one line high and grows
// with its content up to 1000 lines (beyond that it scrolls). Enter inserts a
// line break. The rule's message shows under the box.
class CustomertextFormField final : public QFrame
{
    Q_OBJECT
public:
    using Rule = std::function<std::optional<QString>(const QString &)>;

    static constexpr int kMaxLines = 1000;

    CustomertextFormField(const QString &label, AutovalidateMode mode, Rule rule, TextEditingController *holder,
        QWidget *parent = nullptr);
    ~CustomertextFormField() override;
    Q_DISABLE_COPY_MOVE(CustomertextFormField)

    // Runs the rule now and shows its message. True when the text is acceptable.
    bool validate();

    QString label() const { return m_label; }
    // Shows a message found by a check outside the field (the form's checks
    // before filing); an empty text hides it. The next edit runs the rule again.
    void showMessage(const QString &message);
    // The message shown under the box (empty when none).
    QString errorText() const;
    QPlainTextEdit *editor() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited();
    void adjustHeight();
    int heightForLines(int lines) const;

    QString m_label;
    AutovalidateMode m_mode;
    Rule m_rule;
    QPointer<TextEditingController> m_holder;
    QPlainTextEdit *m_edit = nullptr;
    QLabel *m_error = nullptr;
    bool m_userChanged = false;
    bool m_syncing = false;
};
