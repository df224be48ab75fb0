/*
 * Keeps a plain text editor and an optional external text holder in step, sizes the editor to its
 * content and shows the rule's message below it. A user's edit passes through onEdited, which
 * adjusts the height, writes the text to the holder and, depending on the mode, validates. Text
 * set on the holder travels the other way into the editor. Both directions raise m_syncing while
 * they write, so that neither answers the other's change signal.
 */
#include "ui/newreport/elements/CustomertextFormField.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/TextEditingController.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

CustomertextFormField::CustomertextFormField(
    const QString &label, AutovalidateMode mode, Rule rule, TextEditingController *holder, QWidget *parent)
    : QFrame(parent)
    , m_label(label)
    , m_mode(mode)
    , m_rule(std::move(rule))
    , m_holder(holder)
{
    setObjectName(QStringLiteral("textFormField"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("CustomertextFormField { background: %1; border-radius: 4px; }")
                      .arg(AppConstantsColor::canvas().name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(0);

    auto *caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("labelText"));
    QFont f = caption->font();
    f.setPixelSize(15);
    f.setBold(true);
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    caption->setContentsMargins(5, 0, 0, 0);
    layout->addWidget(caption);
    layout->addSpacing(10);

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("textEdit"));
    m_edit->setAccessibleName(label);
    m_edit->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of inserting a tab character.
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: %1; border: none; }")
                              .arg(AppConstantsColor::textDark().name()));
    m_edit->viewport()->installEventFilter(this);
    caption->setBuddy(m_edit);
    layout->addWidget(m_edit);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorText"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(
        QStringLiteral("color: %1; padding: 4px 5px 0 5px;").arg(AppConstantsColor::errorOnNavy().name()));
    m_error->hide();
    layout->addWidget(m_error);

    if (m_holder) {
        m_edit->setPlainText(m_holder->text());
        // Equal text is skipped because setPlainText resets the cursor and the undo history, even
        // when nothing would change.
        connect(m_holder, &TextEditingController::textChanged, this, [this](const QString &text) {
            if (m_syncing || text == m_edit->toPlainText())
                return;
            m_syncing = true;
            m_edit->setPlainText(text);
            m_syncing = false;
        });
    }
    // Connected after the initial fill, so loading the holder's text does not count as an edit;
    // the height and the first validation are therefore done by hand below.
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CustomertextFormField::onEdited);
    adjustHeight();
    if (m_mode == AutovalidateMode::Always)
        validate();
}

CustomertextFormField::~CustomertextFormField() = default;

void CustomertextFormField::onEdited()
{
    // The height follows every change, but text that came from the holder stops after this step:
    // it is not written back and does not run the rule.
    adjustHeight();
    if (m_syncing)
        return;
    m_userChanged = true;
    // The holder belongs to someone else and may be gone first; the guarded pointer is then null
    // and the field works on alone.
    if (m_holder) {
        m_syncing = true;
        m_holder->setText(m_edit->toPlainText());
        m_syncing = false;
    }
    if (m_mode == AutovalidateMode::Always || m_mode == AutovalidateMode::OnUserInteraction)
        validate();
}

bool CustomertextFormField::validate()
{
    // Without a rule any text passes. The presence of a message decides, not its content: a rule
    // that returns an empty string still fails the field.
    const std::optional<QString> message = m_rule ? m_rule(m_edit->toPlainText()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    return !message.has_value();
}

// Uses the same label as validate(), so the message stays until the next validate() or
// showMessage() replaces it.
void CustomertextFormField::showMessage(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString CustomertextFormField::errorText() const
{
    // isHidden() looks at the label's own flag, so a message is reported even while the window
    // around the field is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

int CustomertextFormField::heightForLines(int lines) const
{
    const QFontMetrics fm(m_edit->font());
    return lines * fm.lineSpacing();
}

void CustomertextFormField::adjustHeight()
{
    // Height of the laid-out text, capped at the height of kMaxLines lines.
    QTextDocument *doc = m_edit->document();
    // For a plain text editor the document layout gives its total size in lines, not pixels, so
    // the pixel height is summed block by block.
    auto *docLayout = doc->documentLayout();
    qreal content = 0;
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        content += docLayout->blockBoundingRect(b).height();
        lines += std::max(1, b.lineCount());
    }
    // Scales the height down in proportion: 2000 lines measuring 34000 pixels give 34000 * 1000 /
    // 2000 = 17000.
    if (lines > kMaxLines)
        content = content * kMaxLines / lines;
    content = std::max<qreal>(content, heightForLines(1));
    const int frame = 2 * m_edit->frameWidth();
    const int margins = static_cast<int>(2 * doc->documentMargin());
    const int h = static_cast<int>(std::ceil(content)) + frame + margins;
    // Setting the height resizes the viewport, which calls this method again through the event
    // filter; skipping an unchanged height ends that cycle.
    if (m_edit->height() != h || m_edit->minimumHeight() != h)
        m_edit->setFixedHeight(h);
}

bool CustomertextFormField::eventFilter(QObject *watched, QEvent *event)
{
    // A new viewport width can move the line breaks, so the height is worked out again. The event
    // is passed on, not swallowed, because the editor must handle it too.
    if (watched == m_edit->viewport() && event->type() == QEvent::Resize)
        adjustHeight();
    return QFrame::eventFilter(watched, event);
}
