/*
 * Builds the section catalogue from a top bar, a tab bar over stacked pages and a table view, and
 * connects them to one controller. The table's callbacks and the dialogs' confirms call that
 * controller, and both building the screen and resizing its window ask it for the list. Adding and
 * editing meet in one dialog routine, where what a confirm sends is settled as the buttons are
 * built. The chosen tab lives in a state object that may be passed in, so it can outlast the
 * screen.
 */
#include "ui/catalogue/SectionScreen.h"

#include "core/catalogue/SectionController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueScreenState.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/RereadOnResize.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/ChoiceTabBar.h"
#include "ui/common/Icons.h"
#include "ui/common/PageTopBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Three tabs of equal width across the bar, names elided when narrow.
class EqualTabBar final : public ChoiceTabBar
{
public:
    using ChoiceTabBar::ChoiceTabBar;

protected:
    // Every tab asks for the same share: a bar 360 pixels wide with three tabs gives 120 each. The
    // count check avoids a division by zero, and the lower bound of 1 keeps the hint positive on a
    // bar that has no width yet.
    QSize tabSizeHint(int index) const override
    {
        const QSize base = QTabBar::tabSizeHint(index);
        return {count() > 0 ? qMax(1, width() / count()) : base.width(), qMax(base.height(), 46)};
    }
    QSize minimumTabSizeHint(int index) const override
    {
        // The small fixed width lets the tabs shrink and elide their names on a narrow bar.
        return {24, QTabBar::minimumTabSizeHint(index).height()};
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QTabBar::resizeEvent(event);
        // Tab widths follow the bar's width: lay the tabs out again.
        setIconSize(iconSize());
    }
};
} // namespace

// A state made here is a child of the screen and is deleted with it. One passed in is not
// reparented here, so its owner must keep it alive for as long as the screen uses it.
SectionScreen::SectionScreen(CatalogueScreenState *state, QWidget *parent)
    : QWidget(parent)
    , m_controller(Get::find<SectionController>())
    , m_state(state ? state : new CatalogueScreenState(this))
{
    setObjectName(QStringLiteral("sectionScreen"));

    // Building the screen starts its read without waiting for it.
    m_controller.fetchAllSection();

    m_topBar = new PageTopBar(QStringLiteral("Bölmə"), this);
    m_appBarButton = m_topBar->addIconButton(Icons::Plus, QStringLiteral("Əlavə et"), QStringLiteral("addRecordButton"));
    connect(m_appBarButton, &QToolButton::clicked, this, &SectionScreen::onAdd);

    m_tabBar = new EqualTabBar(
        { QStringLiteral("Üst bölmə"), QStringLiteral("Alt bölmə"), QStringLiteral("Birləşdir") }, this);
    m_tabBar->setObjectName(QStringLiteral("sectionTabBar"));
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setAccessibleName(QStringLiteral("Bölmə səhifələri"));
    m_tabBar->setStyleSheet(
        QStringLiteral("QTabBar { background: %1; }"
                       "QTabBar::tab { background: %1; color: rgba(255,255,255,170); border: none; "
                       "border-bottom: 3px solid transparent; padding: 10px 4px; }"
                       "QTabBar::tab:selected { color: white; border-bottom: 3px solid white; }")
            .arg(AppConstantsColor::brandNavy().name()));

    // A record without an id reaches sectionVisible as an empty string.
    m_sectionView = new CatalogueView(
        &m_controller, CatalogueRegion::Shows::ByLoading,
        [this](const QString &text) { m_controller.sectionSearch(text); },
        [this](const CatalogueFields &r) { m_controller.sectionVisible(r.id.value_or(QString())); },
        [this](const CatalogueFields &r) { edit(r); }, this);
    m_sectionView->setObjectName(QStringLiteral("sectionView"));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("sectionPages"));
    m_pages->addWidget(m_sectionView);
    m_pages->addWidget(placeholderPage(Icons::PersonCircle, QStringLiteral("Alt bölmə")));
    m_pages->addWidget(placeholderPage(Icons::Alarm, QStringLiteral("Birləşdir")));

    // The first tab shows when the screen is first shown; only a user's
    // choice of a tab (tap, keyboard or screen reader) sets tabIndex.
    m_tabBar->select(0);
    // The pages follow every change of the current tab, but only chosen writes the state. With a
    // passed-in state whose tabIndex is 2, a new screen shows page 0 while tabIndex() still
    // returns 2, until the user picks a tab.
    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_tabBar, &ChoiceTabBar::chosen, m_state, &CatalogueScreenState::setTabIndex);

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("pageCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, Qt::white);
    card->setPalette(pal);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(4, 4, 4, 4);
    cardLayout->addWidget(m_pages);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_tabBar);
    auto *cardHolder = new QVBoxLayout;
    cardHolder->setContentsMargins(4, 4, 4, 4);
    cardHolder->addWidget(card);
    layout->addLayout(cardHolder, 1);

    m_dialogs = new CatalogueDialogs(this, &m_controller, m_state, QStringLiteral("Məsələn: Məhsul"));
    // The helper makes itself a child of the screen, so no pointer to it is kept. Resizes over a
    // placeholder page, or while the view shows something other than its table, start no read.
    new RereadOnResize(
        this,
        [this] {
            return m_pages->currentIndex() == 0 && m_sectionView->region()->page() == CatalogueRegion::Page::Table;
        },
        [this] { m_controller.fetchAllSection(); });
}

SectionScreen::~SectionScreen() = default;

int SectionScreen::tabIndex() const
{
    return m_state->tabIndex();
}

TextEditingController *SectionScreen::nameController() const
{
    return m_dialogs->nameController();
}

CatalogueDialog *SectionScreen::openDialog() const
{
    return m_dialogs->openDialog();
}

QWidget *SectionScreen::placeholderPage(char16_t glyph, const QString &name)
{
    auto *page = new QWidget(this);
    // The object name depends on the exact caption: any text other than this literal gives
    // mergePage.
    page->setObjectName(name == QStringLiteral("Alt bölmə") ? QStringLiteral("subSectionPage")
                                                            : QStringLiteral("mergePage"));
    auto *icon = new QLabel(page);
    icon->setPixmap(Icons::icon(static_cast<Icons::Glyph>(glyph), AppConstantsColor::brandNavy(), 64).pixmap(64, 64));
    icon->setAccessibleName(name);
    auto *l = new QVBoxLayout(page);
    l->addWidget(icon, 0, Qt::AlignCenter);
    return page;
}

// Title and action both come from the stored tabIndex, not from the tab bar. With 1 the dialog is
// titled "Alt bölmə" and its confirm sends nothing.
void SectionScreen::onAdd()
{
    // nameController is not cleared: the field holds what the last dialog left.
    const int tab = tabIndex();
    const QString title = tab == 0   ? QStringLiteral("Üst bölmə")
                          : tab == 1 ? QStringLiteral("Alt bölmə")
                                     : QStringLiteral("Birləşdir");
    _showUpAndUnderDialog(title, QStringLiteral("Əlavə et"), CatalogueDialogs::Mode::Add, tab);
}

void SectionScreen::edit(const CatalogueFields &record)
{
    // The name is handed over before the dialog opens. The tab index passed below is a plain 0,
    // because an edit sends an update whatever the tab.
    m_dialogs->startEdit(record.name.value_or(QString()));
    _showUpAndUnderDialog(
        QStringLiteral("Məlumatı dəyiş"), QStringLiteral("Dəyiş"), CatalogueDialogs::Mode::Edit, 0, record.id);
}

// The mode is tested before the tab: Edit with tab 2 gives Update, Add with tab 0 gives Add, and
// Add with tab 1 gives Nothing.
SectionScreen::Send SectionScreen::sendsFor(CatalogueDialogs::Mode mode, int tabIndex)
{
    if (mode == CatalogueDialogs::Mode::Edit)
        return Send::Update;
    return tabIndex == 0 ? Send::Add : Send::Nothing;
}

void SectionScreen::_showUpAndUnderDialog(const QString &title, const QString &confirmText, CatalogueDialogs::Mode mode,
    int tabIndex, const std::optional<QString> &id)
{
    // The builder captures the arguments by reference, so it may run only while this call is still
    // active.
    m_dialogs->open(
        title, [&](CatalogueDialog *dialog) { return buildDialogButtons(dialog, confirmText, mode, tabIndex, id); });
}

QWidget *SectionScreen::buildDialogButtons(CatalogueDialog *dialog, const QString &confirmText,
    CatalogueDialogs::Mode mode, int tabIndex, const std::optional<QString> &id)
{
    // Both callbacks hold copies, since they run after this function has returned. The action is
    // fixed now, so a later change of tab does not alter an open dialog. The second callback opens
    // the dialog again with the same arguments; it skips startEdit, so the record's old name is
    // not put back over the text. The title is read from the dialog, which must have it set by
    // now.
    return m_dialogs->buttons(
        dialog, confirmText,
        [this, send = sendsFor(mode, tabIndex), id](const QString &text) {
            switch (send) {
            case Send::Add:
                m_controller.sectionAdd(text);
                break;
            case Send::Update:
                // An edit of a record that came without an id sends an empty one.
                m_controller.sectionUpdate(text, id.value_or(QString()));
                break;
            case Send::Nothing:
                break;
            }
        },
        [this, title = dialog->windowTitle(), confirmText, mode, tabIndex, id] {
            _showUpAndUnderDialog(title, confirmText, mode, tabIndex, id);
        });
}
