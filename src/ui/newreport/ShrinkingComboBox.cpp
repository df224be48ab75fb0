/*
 * A combo box that lowers its font size until the text fits, both in the closed box and in the
 * list entries. The delegate and paintEvent() share fittingFont(), each passing its own available
 * width and the same smallest size. The popup opens the usual way and is then cut down to a
 * maximum height.
 */
#include "ui/newreport/ShrinkingComboBox.h"

#include "ui/common/Theme.h"
#include "ui/common/WheelGuard.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {
// Entries may hold several lines, so the width that matters is that of the longest line, not of
// the whole string.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

class ShrinkingDelegate final : public QStyledItemDelegate
{
public:
    ShrinkingDelegate(int smallest, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_smallest(smallest)
    {
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int width = option->rect.width() - 12;
        if (width > 0)
            option->font = ShrinkingComboBox::fittingFont(option->font, option->text, width, m_smallest);
        // The metrics must follow the font just chosen, or the entry would be laid out with the
        // measures of the larger one.
        option->fontMetrics = QFontMetrics(option->font);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const int lines = static_cast<int>(index.data().toString().count(u'\n')) + 1;
        // Uses the metrics of the option passed in, before any shrinking. At a font height of 15,
        // one line gives 23 and is raised to 24, while two lines give 38.
        s.setHeight(std::max(24, lines * option.fontMetrics.height() + 8));
        s.setWidth(0); // the list is as wide as the box; entries shrink instead
        return s;
    }

private:
    int m_smallest;
};
} // namespace

ShrinkingComboBox::ShrinkingComboBox(int smallestPixelSize, QWidget *parent)
    : QComboBox(parent)
    , m_smallest(smallestPixelSize)
{
    WheelGuard::install(this);
    QFont f = font();
    f.setPixelSize(kNormalPixelSize);
    setFont(f);
    setItemDelegate(new ShrinkingDelegate(smallestPixelSize, this));
    setMaxVisibleItems(kMaxPopupHeight / 24);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(36);
    Theme::openListOnCanvas(this);
}

QFont ShrinkingComboBox::fittingFont(const QFont &base, const QString &text, int width, int smallestPixelSize)
{
    QFont f = base;
    // pixelSize() is -1 for a font set in points, so the normal size is the starting point then.
    int size = base.pixelSize() > 0 ? base.pixelSize() : kNormalPixelSize;
    f.setPixelSize(size);
    // Goes down one pixel at a time. From 16 with a smallest size of 10, text that first fits at
    // 13 takes three steps; text that never fits returns at 10, still too wide. A base already at
    // or below the smallest size is left as it is.
    while (size > smallestPixelSize && widestLine(QFontMetrics(f), text) > width) {
        --size;
        f.setPixelSize(size);
    }
    return f;
}

void ShrinkingComboBox::showPopup()
{
    // The base call comes first because it sizes and places the popup; a height set earlier would
    // be overwritten.
    QComboBox::showPopup();
    // The list never grows past 120 pixels; it scrolls instead.
    if (QWidget *popup = view()->window(); popup && popup->height() > kMaxPopupHeight) {
        QRect g = popup->geometry();
        g.setHeight(kMaxPopupHeight);
        popup->setGeometry(g);
    }
}

void ShrinkingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect textRect = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const QString text = currentText();
    // The 4 pixels are the 2 left free on each side by the rectangle in drawText() below, so the
    // measured width equals the drawn width.
    painter.setFont(fittingFont(font(), text, textRect.width() - 4, m_smallest));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}
