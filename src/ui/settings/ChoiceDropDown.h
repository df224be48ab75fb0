#pragma once

#include <QComboBox>

#include <functional>

class Controller;

// A drop-down list bound to a settings controller: it shows the controller's
// current choice, offers the controller's entries in order, hands a choice to
// the controller's setter and redraws whenever the controller calls update.
class ChoiceDropDown final : public QComboBox
{
    Q_OBJECT
public:
    enum class Fit {
        Shrink, // the font steps down one point at a time, to 10 points, until the entry fits
        Elide,  // one line, cut off with an ellipsis
    };
    enum class Width {
        Full,   // stretched to the full width it is given
        Widest, // as wide as the widest entry (narrower only when there is no room)
    };

    struct Binding
    {
        Controller *controller = nullptr;
        std::function<QStringList()> entries;
        std::function<QString()> current;
        std::function<void(const QString &)> choose;
    };

    ChoiceDropDown(Binding binding, Fit fit, Width width, QWidget *parent = nullptr);

    // A drop-down bound to three of the controller's operations (its entries,
    // its choice and the choice's setter), named for tests and screen readers.
    template <class C>
    static ChoiceDropDown *bound(C &controller, QStringList (C::*entries)() const, QString (C::*current)() const,
        void (C::*choose)(const QString &), Fit fit, Width width, const QString &objectName,
        const QString &accessibleName)
    {
        auto *dropDown = new ChoiceDropDown({ &controller, [&controller, entries] { return (controller.*entries)(); },
                                                [&controller, current] { return (controller.*current)(); },
                                                [&controller, choose](const QString &v) { (controller.*choose)(v); } },
            fit, width);
        dropDown->setObjectName(objectName);
        dropDown->setAccessibleName(accessibleName);
        return dropDown;
    }

    // Lets the user type an entry of their own besides choosing one; every
    // change of the typed text goes to the setter.
    void takeTypedText();

    Fit fit() const { return m_fit; }
    Width widthMode() const { return m_width; }

    static constexpr int minimumPointSize = 10;
    // The point size at which `text` fits into `width` (never below 10 points).
    static int shrunkPointSize(const QFont &font, const QString &text, int width);
    // The font an entry is drawn with into `width` under the given fit.
    static QFont fittedFont(const QFont &font, const QString &text, int width, Fit fit);
    // The text an entry shows in `width` under the given fit.
    static QString fittedText(const QFont &font, const QString &text, int width, Fit fit);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    Binding m_binding;
    Fit m_fit;
    Width m_width;
};
