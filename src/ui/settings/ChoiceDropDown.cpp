/*
 * Shows a controller's entries and current choice through the callbacks of a Binding, and hands
 * the user's choice back through the same Binding. redraw() carries state from the controller to
 * the box; the activated and editTextChanged handlers carry it back. The closed box and the
 * delegate of the open list share fittedFont and fittedText, so an entry is fitted by the same
 * rules in both places.
 */
#include "ui/settings/ChoiceDropDown.h"

#include "core/registry/Controller.h"
#include "ui/common/Theme.h"
#include "ui/common/WheelGuard.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Draws the entries of the open list with the same fit as the closed box.
class FitItemDelegate final : public QStyledItemDelegate
{
public:
    FitItemDelegate(ChoiceDropDown::Fit fit, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_fit(fit)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const int room = opt.rect.width() - 12;
        // The font has to be settled first, because the text is then cut to the width measured
        // with that font.
        opt.font = ChoiceDropDown::fittedFont(opt.font, opt.text, room, m_fit);
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.text = ChoiceDropDown::fittedText(opt.font, opt.text, room, m_fit);
        opt.textElideMode = Qt::ElideRight;
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : nullptr;
        // The style is called directly because the base class's paint fills the option from the
        // index again, which would bring back the uncut text.
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        else
            QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    ChoiceDropDown::Fit m_fit;
};

} // namespace

ChoiceDropDown::ChoiceDropDown(Binding binding, Fit fit, Width width, QWidget *parent)
    : QComboBox(parent)
    , m_binding(std::move(binding))
    , m_fit(fit)
    , m_width(width)
{
    WheelGuard::install(this);
    // The view does not take ownership of a delegate, so the box is made its parent.
    setItemDelegate(new FitItemDelegate(fit, this));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(width == Width::Full ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    Theme::openListOnCanvas(this);
    redraw();
    // activated comes from user choices and not from setCurrentIndex, and it also comes when the
    // current entry is picked again.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (m_binding.choose)
            m_binding.choose(itemText(i));
    });
    if (m_binding.controller)
        connect(m_binding.controller, &Controller::update, this, &ChoiceDropDown::redraw);
}

// Call this once per box: each call adds another connection, and the setter would then run several
// times for one change.
void ChoiceDropDown::takeTypedText()
{
    setEditable(true);
    // Typed text goes to the setter but is not added to the list as an entry.
    setInsertPolicy(QComboBox::NoInsert);
    redraw();
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (m_binding.choose)
            m_binding.choose(text);
    });
}

void ChoiceDropDown::redraw()
{
    // Holds back the box's own signals while it is refilled; otherwise editTextChanged would hand
    // the controller's state back to it as if the user had typed it.
    const QSignalBlocker block(this);
    const QStringList entries = m_binding.entries ? m_binding.entries() : QStringList{};
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << itemText(i);
    // The list is rebuilt when the entries or their order differ, so an update that changes just
    // the choice leaves the items alone.
    if (shown != entries) {
        clear();
        addItems(entries);
    }
    const QString current = m_binding.current ? m_binding.current() : QString{};
    // findText gives -1 for a choice that is not in the list, which leaves no entry selected.
    setCurrentIndex(findText(current, Qt::MatchExactly));
    if (isEditable()) {
        // A list that takes typed text shows the typed choice as it is.
        if (currentText() != current)
            setEditText(current);
    } else if (currentIndex() < 0 && !current.isEmpty()) {
        // A choice that is not among the entries is still shown as the choice.
        setPlaceholderText(current);
    }
    update();
}

// Steps down from the font's size until the text fits. If a text needs 130 pixels at 14 points,
// 121 at 13 and 112 at 12, a width of 115 gives 12. The smallest size is returned without
// measuring, so the text may still be too wide there; fittedText then cuts it.
int ChoiceDropDown::shrunkPointSize(const QFont &font, const QString &text, int width)
{
    QFont f(font);
    // Fonts given in pixels are stepped in points from their effective size.
    int pt = f.pointSize() > 0 ? f.pointSize() : qRound(QFontInfo(font).pointSizeF());
    while (pt > minimumPointSize) {
        f.setPointSize(pt);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            break;
        --pt;
    }
    return qMax(pt, minimumPointSize);
}

QFont ChoiceDropDown::fittedFont(const QFont &font, const QString &text, int width, Fit fit)
{
    QFont f(font);
    // A text that already fits keeps its font untouched, including a size given in pixels.
    if (fit == Fit::Shrink && QFontMetrics(font).horizontalAdvance(text) > width)
        f.setPointSize(shrunkPointSize(font, text, width));
    return f;
}

QString ChoiceDropDown::fittedText(const QFont &font, const QString &text, int width, Fit fit)
{
    // Shrinking stops at 10 points; what still does not fit is cut off there too.
    Q_UNUSED(fit);
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(width, 0));
}

QSize ChoiceDropDown::minimumSizeHint() const
{
    // Let the layout narrow the list below its widest entry: the entries then shrink or elide.
    QSize s = QComboBox::minimumSizeHint();
    // A hint of 180 becomes 60, while one of 45 stays 45.
    s.setWidth(qMin(s.width(), 60));
    return s;
}

void ChoiceDropDown::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    // The style decides how much room the frame and the arrow leave, so the label is fitted to
    // this rectangle and not to the whole widget.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const QFont f = fittedFont(font(), opt.currentText, field.width() - 2, m_fit);
    painter.setFont(f);
    opt.currentText = fittedText(f, opt.currentText, field.width() - 2, m_fit);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
