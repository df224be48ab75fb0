/*
 * Builds the page of one report: an app bar above a scrolling column of four expandable panels.
 * The constructor creates the contents through the ...Content() methods, which also collect in
 * m_wideBoxes the boxes that relayout() sizes later. Only the header panel's open state lives in
 * the controller: a click changes it there, and redrawHeaderTitle() brings the panel in line
 * whenever the controller signals an update. The texts are literals or come from PlaceholderTexts,
 * and the pictures from ImageList.
 */
#include "ui/document/InsideDocumentPage.h"

#include "core/inbox/ImageList.h"
#include "core/inbox/InsideDocumentPageController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"
#include "ui/document/Applies.h"
#include "ui/document/CardText.h"
#include "ui/document/CustomerImage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/HeaderLeftLogo.h"
#include "ui/document/HeaderRightInfo.h"
#include "ui/document/HeaderTimeAndName.h"
#include "ui/document/HeaderTitle.h"
#include "ui/document/HeaderWhom.h"
#include "ui/document/PlaceholderTexts.h"
#include "ui/document/ReportText.h"
#include "ui/document/TwoStringWithRowAndExpanded.h"
#include "ui/document/TypeOfDiscovery.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QLabel *panelTitle(const QString &text)
{
    QLabel *label = boldText(text);
    label->setObjectName(QStringLiteral("panelTitleLabel"));
    return label;
}
} // namespace

QWidget *InsideDocumentPage::appBarSection()
{
    return new AppBarSection(AppBarWidget::PageKind::Inner);
}

// The order matters: the contents fill m_wideBoxes and the panels fill m_panels before
// redrawHeaderTitle() and relayout() run at the end, since both work on what these lists hold.
InsideDocumentPage::InsideDocumentPage(QWidget *parent)
    : QWidget(parent)
    , m_controller(Get::find<InsideDocumentPageController>())
{
    setObjectName(QStringLiteral("insideDocumentPage"));
    auto *page = column(this, 0);
    page->addWidget(appBarSection());

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("insideDocumentScrollArea"));
    // Lets the body take the width of the viewport, so that the panels stretch with the page; a
    // horizontal scroll bar appears only when the content's minimum width does not fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("insideDocumentBody"));
    auto *panels = column(m_body, 10);

    // Panel 1: the header; its title line shows the report title while closed.
    auto *header = new ExpandablePanel(nullptr, headerContent(), m_controller.headerChek(), m_body);
    header->setObjectName(QStringLiteral("headerPanel"));
    // The click only changes the controller's flag. The title line is not touched here: it is
    // rebuilt by redrawHeaderTitle(), which listens to the controller's update signal.
    connect(header, &ExpandablePanel::toggled, this, [this] { m_controller.changeHeaderChek(); });
    // The header has to stay the first entry, because redrawHeaderTitle() finds it by index 0;
    // panel() exposes the same order to callers.
    m_panels << header;
    // This panel and the two after it start closed. Nothing on this page listens to their
    // toggling, so their state lasts only as long as the page.
    auto *finding = new ExpandablePanel(panelTitle(QStringLiteral("TAPINTININ AÇIQLAMASI")), findingContent(), false,
                                        m_body);
    finding->setObjectName(QStringLiteral("findingPanel"));
    m_panels << finding;
    auto *root = new ExpandablePanel(panelTitle(QStringLiteral("KÖK SƏBƏB ANALİZİ / ROOT CAUSE ANALYSIS (RCA)")),
                                     rootCauseContent(), false, m_body);
    root->setObjectName(QStringLiteral("rootCausePanel"));
    m_panels << root;
    auto *correction = new ExpandablePanel(
        panelTitle(QStringLiteral("DÜZƏLTMƏ / DÜZƏLDİCİ TƏDBİR / CORRECTION / CORRECTIVE  ACTION")),
        correctionContent(), false, m_body);
    correction->setObjectName(QStringLiteral("correctionPanel"));
    m_panels << correction;
    for (ExpandablePanel *p : std::as_const(m_panels))
        panels->addWidget(p);
    // The stretch takes up the spare height, so closed panels stay together at the top instead of
    // spreading over the page.
    panels->addStretch(1);

    scroll->setWidget(m_body);
    page->addWidget(scroll, 1);

    // The page is the receiver, so the connection ends with the page even though the controller
    // comes from the registry.
    connect(&m_controller, &Controller::update, this, &InsideDocumentPage::redrawHeaderTitle);
    // The header panel was created without a title widget; this first call supplies it.
    redrawHeaderTitle();
    // The hook covers later window resizes and the moment the page is shown; the direct call after
    // it gives the boxes a width from the start.
    new WindowResizeHook(this, [this] { relayout(); });
    relayout();
}

ExpandablePanel *InsideDocumentPage::panel(int index) const
{
    // An index out of range gives a null pointer rather than an assertion, so callers have to
    // check the result.
    return m_panels.value(index);
}

// Brings the header panel in line with the controller's flag. A new title widget is made on every
// call, also when the flag has not changed, so pointers to an earlier title should not be kept.
void InsideDocumentPage::redrawHeaderTitle()
{
    ExpandablePanel *header = m_panels.value(0);
    if (!header)
        return;
    // Empty while the header is open, the report title while it is closed.
    QWidget *title = m_controller.headerChek() ? new QWidget : static_cast<QWidget *>(new HeaderTitle);
    // The blank widget has a name of its own, which tells the open state from the closed one when
    // the title is looked up by object name.
    if (m_controller.headerChek())
        title->setObjectName(QStringLiteral("emptyHeaderTitle"));
    header->setTitle(title);
    header->setOpen(m_controller.headerChek());
}

// Derives margins and box widths from the window. For a window and page 1000 wide and a window 800
// high, the margin is 16 and the room is 1000 - 32 - 48 = 920, so the boxes get 920 rather than
// 950. On a very narrow page the room could become negative; the floor of 50 keeps the fixed width
// positive.
void InsideDocumentPage::relayout()
{
    const QSizeF window = ResponsiveLayout::windowSize(this);
    const int margin = qRound(window.height() * 0.02);
    m_body->layout()->setContentsMargins(margin, margin, margin, margin);
    // Boxes 0.95 of the window wide, never wider than the panel's content.
    const int available = qMax(50, width() - 2 * margin - 32 - 16);
    const int boxWidth = qMin(qRound(window.width() * 0.95), available);
    for (QWidget *box : std::as_const(m_wideBoxes))
        box->setFixedWidth(boxWidth);
}

// Fills the header panel: logo, title and document data in a wrapping flow, then a rule and a row
// of three cards. The HeaderTitle here belongs to the open content and is separate from the one
// that redrawHeaderTitle() puts in the title line.
QWidget *InsideDocumentPage::headerContent()
{
    auto *content = new QWidget;
    auto *layout = column(content);
    auto *box = new QWidget(content);
    box->setObjectName(QStringLiteral("headerBox"));
    auto *flow = new FlowLayout(box, 12, 8);
    flow->setSpread(FlowLayout::Spread::SpaceBetween);
    flow->setLineAlignment(Qt::AlignVCenter);
    flow->addWidget(new HeaderLeftLogo(box));
    flow->addWidget(new HeaderTitle(box));
    flow->addWidget(new HeaderRightInfo(box));
    // Registered for relayout(), which gives the box a fixed width; the flow inside spreads its
    // items over that width and wraps them when it is too small.
    m_wideBoxes << box;
    layout->addWidget(box);
    layout->addWidget(rule(2, AppConstantsColor::brandNavy()));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // The cards ignore their own width hints (see CustomerCardWidget), so the equal stretch of 1
    // gives each a third of the row, however long its text is.
    row->addWidget(new HeaderTimeAndName(QStringLiteral("Rovan"), QStringLiteral("21.05.2021"), QStringLiteral("Ilk Goz")), 1);
    row->addWidget(new HeaderWhom(QStringLiteral("waiting.."), QStringLiteral("Daxili sobe")), 1);
    row->addWidget(new Applies(QStringLiteral("SİSTEM / SYSTEM")), 1);
    layout->addLayout(row);
    return content;
}

// Stacks the finding's type, its texts and the sample pictures, with a rule between the text
// sections.
QWidget *InsideDocumentPage::findingContent()
{
    auto *content = new QWidget;
    auto *layout = column(content);
    layout->addWidget(new TypeOfDiscovery);
    layout->addWidget(rule());
    layout->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Əlavə açıqlama/Additional disclosure"),
                                                      PlaceholderTexts::textB(), 4));
    layout->addWidget(rule());
    layout->addWidget(
        new TwoStringWithRowAndExpanded(QStringLiteral("Standart və Maddə № \n Standard & Clause#"), QString(), 4));
    auto *pictures = new QWidget(content);
    pictures->setObjectName(QStringLiteral("picturesBox"));
    auto *flow = new FlowLayout(pictures, 20, 10);
    flow->setLineAlignment(Qt::AlignVCenter);
    flow->setContentsMargins(9, 9, 9, 9);
    const QList<MyImage> images = ImageList::imageList();
    // One box per picture, in the list's order. Each box follows the window's size by itself, so
    // `pictures` is not added to m_wideBoxes; an empty list leaves just the flow's margins.
    for (const MyImage &image : images)
        flow->addWidget(new CustomerImage(image, pictures));
    layout->addWidget(pictures);
    return content;
}

QWidget *InsideDocumentPage::rootCauseContent()
{
    auto *content = new QWidget;
    auto *layout = column(content);
    layout->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Tələb olunur? \nRequired?"), QStringLiteral("yes"), 4));
    layout->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Səbəblər/Causes"),
                                                      QStringLiteral("AVADANLIQ XƏTASI / EQUIPMENT FAILURE"), 4));
    layout->addWidget(rule());
    layout->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("digər / other:"), PlaceholderTexts::textA(), 4));
    layout->addWidget(rule());
    layout->addWidget(new TwoStringWithRowAndExpanded(
        QStringLiteral("Kök səbəb analiz komanda üzvləri\nRoot Cause Analyse Team members:"),
        QStringLiteral("Zamer Orxalov , Rovan Dalbeyov,Aqil Vemsurov,Zoverav Rerireraz"), 4));
    return content;
}

// Fills the correction panel with a wrapping flow of small cards, the text for the root cause case
// and the acceptance text.
QWidget *InsideDocumentPage::correctionContent()
{
    auto *content = new QWidget;
    auto *layout = column(content);
    auto *box = new QWidget(content);
    box->setObjectName(QStringLiteral("correctionBox"));
    auto *flow = new FlowLayout(box, 8, 8);
    flow->setLineAlignment(Qt::AlignVCenter);
    // The `true` asks each card to shrink to its content, so that several fit in one line of the
    // flow before it wraps.
    flow->addWidget(new CardText(QStringLiteral("Növü / Type"), QStringLiteral("DÜZƏLTMƏ / CORRECTION"), true, box));
    flow->addWidget(new CardText(QStringLiteral("TƏYİN OLUNAN ŞƏXS\nASSIGNED PERSON"), QStringLiteral("Zamir Orxalov"), true, box));
    flow->addWidget(new CardText(QStringLiteral("HƏDƏF BİTMƏ TARİXİ\nTARGET COMP. DATE"), QStringLiteral("07.05.2021 16:00"), true, box));
    flow->addWidget(new CardText(QStringLiteral("BİTMƏ TARİXİ\nCOMPLETION DATE"), QStringLiteral("06.05.2021 16:00"), true, box));
    // The second box that relayout() sizes, next to the header's; both are registered while the
    // constructor builds the panels.
    m_wideBoxes << box;
    layout->addWidget(box);
    layout->addWidget(rule());
    layout->addWidget(new TwoStringWithRowAndExpanded(
        QStringLiteral("(ƏGƏR KÖK SƏBƏB ANALİZİ TƏLƏB OLUNURSA / IF RCA REQUIRED)"), PlaceholderTexts::textA(), 4));
    // A widget of its own gives this text a margin of 8 without moving the other rows of the
    // panel.
    auto *accepted = new QWidget(content);
    auto *acceptedLayout = column(accepted);
    acceptedLayout->setContentsMargins(8, 8, 8, 8);
    acceptedLayout->addWidget(
        new TwoStringWithRowAndExpanded(QStringLiteral("DT Qəbul olundu\nCA Accepted:"), PlaceholderTexts::textA(), 4));
    layout->addWidget(accepted);
    return content;
}
