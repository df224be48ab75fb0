#pragma once

#include <QComboBox>

// A drop-down list whose entries shrink their font to fit the list's width,
// down to a smallest pixel size; an opened list is at most 120 pixels high
// and scrolls beyond that.
class ShrinkingComboBox final : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kMaxPopupHeight = 120;
    static constexpr int kNormalPixelSize = 14;

    explicit ShrinkingComboBox(int smallestPixelSize, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ShrinkingComboBox)

    // The font an entry is drawn with in `width` pixels (never below the smallest size).
    static QFont fittingFont(const QFont &base, const QString &text, int width, int smallestPixelSize);
    int smallestPixelSize() const { return m_smallest; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_smallest;
};
