/*
 * Builds the drawer's lines and turns a click on one into a change of screen or of the report
 * list's filter. A line's position is the index used throughout: the click passes it to choose(),
 * which stores it in the DrawerWidgetController and asks that class where it leads. The way back
 * is separate: the controller's update signal makes redraw() mark the current line, so the drawer
 * keeps no selection of its own.
 */
#include "ui/admin/DrawerPage.h"

#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/DrawerEntryButton.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The order is the meaning here: a position becomes the index given to choose() and the
// controller. Inserting a line shifts those after it, so kMenuIndex, kAnalysisIndex and the filter
// indices would have to move along.
const QList<ButtonsInfo> &DrawerPage::_buttonNames()
{
    static const QList<ButtonsInfo> names{
        {QStringLiteral("Bütün sənədlər"), Icons::Envelope},
        {QStringLiteral("Gözləyən"), Icons::Hourglass},
        {QStringLiteral("Qəbul edilən"), Icons::EnvelopeCheck},
        {QStringLiteral("Təsdiq gözləyən"), Icons::Gavel},
        {QStringLiteral("Geri dönüş"), Icons::Reply},
        {QStringLiteral("Təsdiqlənən"), Icons::Check},
        {QStringLiteral("Ləvğ"), Icons::NotesOff},
        {QStringLiteral("Menu"), Icons::Gear},
    };
    return names;
}

// Kept out of _buttonNames() so that list stays at eight; the constructor appends this one, which
// makes it index 8.
const ButtonsInfo &DrawerPage::analysisEntry()
{
    static const ButtonsInfo entry{QStringLiteral("Təhlil"), Icons::BarChart};
    return entry;
}

// The index is stored first, so the settings menu and the charts become the current line too, not
// just the filters. Without a Navigator those two change the selection and open nothing. A filter
// such as 2 stays on this page and is handed on as editMesajList(2).
void DrawerPage::choose(int index)
{
    m_controller.setCurentIndex(index);
    switch (DrawerWidgetController::destinationOf(index)) {
    case DrawerWidgetController::Destination::SettingsMenu:
        if (Navigator *nav = Navigator::of(this))
            nav->push(Route::Menu);
        return;
    case DrawerWidgetController::Destination::Analysis:
        if (Navigator *nav = Navigator::of(this))
            nav->push(Route::Analysis);
        return;
    case DrawerWidgetController::Destination::ReportList:
        Get::find<DocumentController>().editMesajList(index);
        return;
    }
}

// The controller must be registered before a drawer is built and outlive it, since it is held by
// reference.
DrawerPage::DrawerPage(QWidget *parent)
    : QFrame(parent)
    , m_controller(Get::find<DrawerWidgetController>())
{
    setObjectName(QStringLiteral("drawerPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppConstantsColor::canvas());
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("drawerScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content leave their background unfilled so the drawer's own canvas
    // colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 4, 4, 8);
    auto *title = new QLabel(QStringLiteral("Menu"), content);
    title->setObjectName(QStringLiteral("drawerTitleLabel"));
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color:white;"));
    header->addWidget(title);
    header->addStretch(1);
    m_close = new QToolButton(content);
    m_close->setObjectName(QStringLiteral("drawerCloseButton"));
    m_close->setAutoRaise(true);
    m_close->setIcon(Icons::icon(Icons::Close, Qt::white, 48));
    m_close->setIconSize(QSize(24, 24));
    m_close->setToolTip(QStringLiteral("Bağla"));
    m_close->setAccessibleName(QStringLiteral("Bağla"));
    m_close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    connect(m_close, &QToolButton::clicked, this, &DrawerPage::closeRequested);
    header->addWidget(m_close);
    column->addLayout(header);

    // A copy, so appending does not touch the shared static list.
    QList<ButtonsInfo> names = _buttonNames();
    names.append(analysisEntry());
    for (int i = 0; i < names.size(); ++i) {
        auto *entry = new DrawerEntryButton(names.at(i), content);
        entry->setObjectName(QStringLiteral("drawerEntryButton%1").arg(i));
        QFont ef = entry->font();
        ef.setPixelSize(15);
        entry->setFont(ef);
        // The index is captured by value; each button keeps its own after the loop ends.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        column->addWidget(entry);
        m_entries.append(entry);
    }
    column->addStretch(1);
    // Hands the parentless content over to the scroll area, which owns it from here. Qt needs its
    // layout set before this call.
    scroll->setWidget(content);

    // Connected once the entries exist, as redraw() walks them; the two direct calls below supply
    // the first state, before any update or resize arrives.
    connect(&m_controller, &Controller::update, this, &DrawerPage::redraw);
    new WindowResizeHook(this, [this] { relayout(); });
    redraw();
    relayout();
}

// Compares every line with the current index, so at most one is marked, and none if the index
// matches no line.
void DrawerPage::redraw()
{
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setSelected(i == m_controller.currentIndex());
}

// The close button goes by window size alone: on wide windows AdminPage shows a drawer in place,
// where there is nothing to close.
void DrawerPage::relayout()
{
    m_close->setVisible(!(ResponsiveLayout::isComputer(this) || ResponsiveLayout::isLargeTablet(this)));
}
