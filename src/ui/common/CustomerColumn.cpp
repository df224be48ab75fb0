/*
 * Stacks a title bar with an add button over a white card and fills the card with the given
 * widgets in their order, sharing spare height by their size policies.
 */
#include "ui/common/CustomerColumn.h"

#include "ui/common/Icons.h"
#include "ui/common/PageTopBar.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

CustomerColumn::CustomerColumn(const QString &title, std::function<void()> addAction,
                               const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
    , m_topBar(new PageTopBar(title, this))
    , m_add(m_topBar->addIconButton(Icons::Plus, QStringLiteral("Əlavə et"), QStringLiteral("addRecordButton")))
    , m_card(new QFrame(this))
{
    setObjectName(QStringLiteral("customerColumn"));
    // An empty function is allowed: the check keeps a press from calling it, which would throw.
    connect(m_add, &QToolButton::clicked, this, [action = std::move(addAction)] {
        if (action)
            action();
    });

    m_card->setObjectName(QStringLiteral("pageCard"));
    m_card->setFrameShape(QFrame::StyledPanel);
    m_card->setAutoFillBackground(true);
    QPalette pal = m_card->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_card->setPalette(pal);

    auto *inner = new QVBoxLayout(m_card);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->setSpacing(4);
    for (QWidget *w : content) {
        // A widget with a Fixed policy gets stretch 0 and one with Expanding gets 1, so the second
        // takes the spare height.
        const bool claimsHeight = w->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
        inner->addWidget(w, claimsHeight ? 1 : 0);
    }
    bool anyClaims = false;
    for (QWidget *w : content)
        anyClaims = anyClaims || (w->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
    // When no widget expands, or the list is empty, this stretch takes the spare height and keeps
    // the content at the top.
    if (!anyClaims)
        inner->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_topBar);
    auto *cardHolder = new QVBoxLayout;
    cardHolder->setContentsMargins(4, 4, 4, 4);
    cardHolder->addWidget(m_card);
    outer->addLayout(cardHolder, 1);
}
