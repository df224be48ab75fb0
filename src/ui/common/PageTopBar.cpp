/*
 * Builds a page's title bar and ties its back button to the navigation stack. The button starts
 * hidden, and each show event decides anew whether it appears, because a page can be built before
 * it stands on a stack. The stack is looked up through the parent chain both then and at the
 * click.
 */
#include "ui/common/PageTopBar.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
QToolButton *makeIconButton(char16_t glyph, const QString &name, const QString &objectName, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(Icons::icon(static_cast<Icons::Glyph>(glyph), Qt::white));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

PageTopBar::PageTopBar(const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_back(makeIconButton(Icons::Back, QStringLiteral("Geri"), QStringLiteral("backButton"), this))
    , m_title(new QLabel(title, this))
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("pageTopBar"));
    // Without this the navy Window colour set below wouldn't be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppConstantsColor::brandNavy());
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_title->setObjectName(QStringLiteral("pageTitleLabel"));
    QFont f = m_title->font();
    f.setPixelSize(20);
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    m_title->setMinimumWidth(0);
    // Ignored keeps the title's width out of the layout's demands, so a long title is clipped
    // instead of widening the page.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });

    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(8);
    m_row->addWidget(m_back);
    m_row->addWidget(m_title, 1);
}

QToolButton *PageTopBar::addIconButton(char16_t glyph, const QString &accessibleName, const QString &objectName)
{
    auto *b = makeIconButton(glyph, accessibleName, objectName, this);
    // The title holds the stretch, so buttons gather at the right end in the order they are added.
    m_row->addWidget(b);
    return b;
}

void PageTopBar::showEvent(QShowEvent *event)
{
    refreshBack();
    QFrame::showEvent(event);
}

void PageTopBar::refreshBack()
{
    Navigator *nav = Navigator::of(this);
    // The page is the ancestor that stands directly on the navigation stack.
    const QWidget *screen = this;
    // For a bar inside page B, pushed over page A, the climb stops at B (index 1) and the button
    // shows; inside A the index is 0 and it stays hidden. Without a navigator the climb ends at
    // the window and `nav` is null.
    while (screen && screen->parentWidget() && !qobject_cast<const Navigator *>(screen->parentWidget()))
        screen = screen->parentWidget();
    m_back->setVisible(nav && screen && nav->canPop(screen));
}
