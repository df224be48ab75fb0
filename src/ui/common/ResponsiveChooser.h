#pragma once

#include "core/response/ResponsiveLayout.h"

#include <QWidget>

#include <array>
#include <functional>

class QStackedLayout;

namespace ResponsiveLayout {

// Window predicates asked from any place of the interface: they read the
// size of the window that place belongs to.
QSizeF windowSize(const QWidget *place);
inline bool isTinyLimit(const QWidget *w) { return isTinyLimit(windowSize(w)); }
inline bool isTinyHeightLimit(const QWidget *w) { return isTinyHeightLimit(windowSize(w)); }
inline bool isPhone(const QWidget *w) { return isPhone(windowSize(w)); }
inline bool isLargeTablet(const QWidget *w) { return isLargeTablet(windowSize(w)); }
inline bool isComputer(const QWidget *w) { return isComputer(windowSize(w)); }

// The layout chooser: holds five contents (tiny, phone, smallTablet,
// largeTablet, computer) and shows the one that fits the space it is given.
// Contents are built lazily by their factories the first time they are shown.
// One factory handed for several classes (see `shared`) builds one content
// for all of them: crossing a bound between those classes keeps the very same
// widgets, with what the user typed and what they show.
class Chooser final : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;
    // A factory that builds once and hands that same content to every class it
    // is given for.
    static Factory shared(Factory build);
    Chooser(Factory tiny, Factory phone, Factory smallTablet, Factory largeTablet, Factory computer,
            QWidget *parent = nullptr);

    SizeClass shownClass() const { return m_shown; }
    QWidget *shownContent() const;

Q_SIGNALS:
    // Another content took the place of `previous` (never for two classes
    // that share one content).
    void contentSwitched(QWidget *previous, QWidget *current);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(QSize size);
    std::array<Factory, 5> m_factories;
    std::array<QWidget *, 5> m_built{};
    QStackedLayout *m_stack;
    SizeClass m_shown = SizeClass::Computer;
};

} // namespace ResponsiveLayout
