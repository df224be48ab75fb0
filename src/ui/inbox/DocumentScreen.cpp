/*
 * Sets up the card list and turns clicks and keys into navigation. A press marks the card in the
 * delegate and the release clears it, while a click makes the card current. Mouse and keyboard
 * then share open(), which works from currentIndex() and picks the page by the kind of card.
 */
#include "ui/inbox/DocumentScreen.h"

#include "core/inbox/DocumentController.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Navigator.h"
#include "ui/document/InsideDocumentPage.h"
#include "ui/document/ReportDetailPage.h"
#include "ui/inbox/DocumentDelegate.h"
#include "ui/inbox/DocumentListModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

DocumentScreen::DocumentScreen(QWidget *parent)
    : DocumentScreen(Get::find<DocumentController>(), true, parent)
{
}

// m_model has to stay declared before m_delegate, whose constructor is given *m_model. The model
// keeps a reference to the controller, so the controller must outlive this screen.
DocumentScreen::DocumentScreen(DocumentController &controller, bool officeActions, QWidget *parent)
    : QListView(parent)
    , m_model(new DocumentListModel(controller, this))
    , m_delegate(new DocumentDelegate(*m_model, this))
    , m_officeActions(officeActions)
{
    setObjectName(QStringLiteral("documentScreen"));
    setAccessibleName(QStringLiteral("Sənədlər"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Card heights differ with their content, so the view must ask sizeHint() for each row instead
    // of reusing the first answer.
    setUniformItemSizes(false);
    // Laying out 40 cards at a time returns to the event loop between batches, so a long list
    // doesn't block input while its heights are measured.
    setLayoutMode(QListView::Batched);
    setBatchSize(40);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The current index still moves without a selection, which is what the delegate's focus frame
    // and the keyboard rely on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, AppConstantsColor::brandNavy());
    setPalette(pal);

    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        m_delegate->setPressed(index);
        viewport()->update();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        setCurrentIndex(index);
        open();
    });
}

void DocumentScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base handler, which may emit clicked and so push a page from open(). It
    // also covers a release away from the card, where no click follows.
    m_delegate->setPressed({});
    viewport()->update();
    QListView::mouseReleaseEvent(event);
}

void DocumentScreen::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        open();
        return;
    }
    QListView::keyPressEvent(event);
}

void DocumentScreen::open()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    DocumentController &controller = m_model->controller();
    const QModelIndex index = currentIndex();
    // A report still in the outbox has no page until the server has it.
    if (index.isValid() && m_model->isPending(index.row()))
        return;
    const std::optional<int> reportId
        = index.isValid() ? controller.serverReportId(m_model->mesaj(index.row())) : std::nullopt;
    if (reportId) {
        // client() is dereferenced unchecked, so serverReportId() may give a value only while the
        // controller has a client.
        auto *page = new ReportDetailPage(*controller.client(), *reportId, m_officeActions);
        // With the controller as receiver, a change made on the detail page reaches the list's
        // source, and the connection ends with whichever of the two goes first.
        connect(page, &ReportDetailPage::reportChanged, &controller, &DocumentController::reportChanged);
        nav->push(page);
        return;
    }
    // The sample inbox: the same sample report whichever card was tapped.
    nav->push(new InsideDocumentPage);
}
