/*
 * Builds the analysis page: a period and state filter above four sections, each with a chart, a
 * table of the same figures and export buttons. User choices go to the controller, whose update
 * signal brings the new figures back through redraw; the page keeps no figures of its own beyond
 * the table rows. The charts read the controller while painting, so it must stay alive as long as
 * they can be painted. relayout runs apart from this, on window resizes, and decides columns,
 * heights and what is shown. Exports write the table model's rows or render the chart again, then
 * report in the section's status label.
 */
#include "ui/analysis/AnalysisPage.h"

#include "core/analysis/AnalysisController.h"
#include "core/reports/ReportState.h"
#include "core/response/ResponsiveLayout.h"
#include "export/ChartDataWorkbook.h"
#include "ui/analysis/AnalysisCharts.h"
#include "ui/analysis/ChartView.h"
#include "ui/analysis/FigureTableModel.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/Icons.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WheelGuard.h"
#include "ui/common/WindowResizeHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The workflow states the figures name, first to last.
constexpr int kFirstState = ReportStates::number(ReportState::Waiting);
// Both ends are included in the loops below. The check boxes are stored at state number minus one,
// so the first state must be numbered 1 or higher.
constexpr int kLastState = ReportStates::number(ReportState::Cancelled);

using AnalysisFigures::Period;

// The order here is the order in the combo box. The enum value travels as item data, so entries
// can be reordered without changing what they select.
const std::array<std::pair<Period, const char16_t *>, 5> kPeriods { {
    { Period::Last30Days, u"Son 30 gün" },
    { Period::Last3Months, u"Son 3 ay" },
    { Period::Last12Months, u"Son 12 ay" },
    { Period::ThisYear, u"Bu il" },
    { Period::Everything, u"Bütün dövr" },
} };

// A share as a percentage with one decimal, as the table and the workbook show it.
double percent(double share)
{
    // Rounds at the tenth of a percent: 0.12345 becomes 123.45, then 123, then 12.3.
    return std::round(share * 1000.0) / 10.0;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit. When opening,
    // writing or committing fails, an existing file at `path` keeps its old content. A short write
    // counts as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

AnalysisPage::AnalysisPage(AnalysisController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("analysisPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new PageTopBar(QStringLiteral("Təhlil"), this);
    outer->addWidget(top);
    auto *refresh = top->addIconButton(Icons::Refresh, QStringLiteral("Yenilə"), QStringLiteral("refreshButton"));
    connect(refresh, &QToolButton::clicked, this, [this] { m_controller.refresh(); });

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("analysisScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the filter row wrap; with the
    // horizontal scroll bar off, anything wider would be cut off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    // Has no parent until setWidget below hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    // The choices: period and states.
    auto *choices = new QWidget(content);
    auto *flow = new FlowLayout(choices, 12, 6);
    auto *periodLabel = new QLabel(QStringLiteral("Dövr"), choices);
    m_period = new QComboBox(choices);
    m_period->setObjectName(QStringLiteral("periodComboBox"));
    WheelGuard::install(m_period);
    for (const auto &[period, name] : kPeriods)
        m_period->addItem(QString::fromUtf16(name), int(period));
    periodLabel->setBuddy(m_period);
    m_period->setAccessibleName(QStringLiteral("Dövr"));
    auto *periodBox = new QWidget(choices);
    auto *periodRow = new QHBoxLayout(periodBox);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->addWidget(periodLabel);
    periodRow->addWidget(m_period);
    flow->addWidget(periodBox);
    auto *statesLabel = new QLabel(QStringLiteral("Vəziyyətlər (Pareto):"), choices);
    flow->addWidget(statesLabel);
    for (int s = kFirstState; s <= kLastState; ++s) {
        auto *box = new QCheckBox(AnalysisCharts::stateName(s), choices);
        box->setObjectName(QStringLiteral("stateCheckBox%1").arg(s));
        m_states[std::size_t(s - 1)] = box;
        flow->addWidget(box);
        // `s` is captured by value because the loop variable changes. The toggled signal also
        // fires when code changes the box, which is why redraw blocks signals around setChecked.
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) { m_controller.setStateChosen(s, on); });
    }
    // activated is sent for choices by the user only, so the setCurrentIndex call in redraw does
    // not come back here as a new period.
    connect(m_period, &QComboBox::activated, this,
        [this](int index) { m_controller.setPeriod(Period(m_period->itemData(index).toInt())); });
    column->addWidget(choices);

    auto *grid = new QWidget(content);
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    // Each section is stored under its chart number; redraw, relayout and the exports all find it
    // by that index.
    m_sections[AnalysisController::Causes]
        = makeSection(AnalysisController::Causes, QStringLiteral("Səbəblər üzrə Pareto"),
            QStringLiteral("pareto-sebebler"), QStringLiteral("causes"));
    m_sections[AnalysisController::Sections]
        = makeSection(AnalysisController::Sections, QStringLiteral("Bölmələr üzrə Pareto"),
            QStringLiteral("pareto-bolmeler"), QStringLiteral("sections"));
    m_sections[AnalysisController::StateTimes]
        = makeSection(AnalysisController::StateTimes, QStringLiteral("Vəziyyətlərdə keçən vaxt (median, 90%)"),
            QStringLiteral("veziyyetlerde-vaxt"), QStringLiteral("stateTimes"));
    m_sections[AnalysisController::Deadlines]
        = makeSection(AnalysisController::Deadlines, QStringLiteral("Müddətində bağlananlar"),
            QStringLiteral("muddetinde-baglananlar"), QStringLiteral("deadlines"));
    column->addWidget(grid);
    column->addStretch(1);
    scroll->setWidget(content);

    connect(&m_controller, &Controller::update, this, &AnalysisPage::redraw);
    new WindowResizeHook(this, [this] { relayout(); });
    // Fills the page with what the controller holds already, as the signal reports later changes
    // only.
    redraw();
    // The section frames get their grid places, and with them a parent, in this call. m_columns
    // must therefore start as neither 1 nor 2, or relayout would return before placing them.
    relayout();
}

// Builds one section and returns it by value. The connected lambdas capture the chart number and
// not `s`, since the local struct is gone once this returns; they look the section up in
// m_sections when they run.
AnalysisPage::Section AnalysisPage::makeSection(
    int chart, const QString &title, const QString &fileStem, const QString &objectStem)
{
    Section s;
    s.title = title;
    s.fileStem = fileStem;
    s.box = new QFrame;
    s.box->setObjectName(objectStem + QStringLiteral("Section"));
    s.box->setAutoFillBackground(true);
    QPalette pal = s.box->palette();
    pal.setColor(QPalette::Window, Qt::white);
    s.box->setPalette(pal);
    auto *layout = new QVBoxLayout(s.box);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(6);

    auto *head = new QHBoxLayout;
    auto *label = new QLabel(title, s.box);
    label->setObjectName(objectStem + QStringLiteral("TitleLabel"));
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    label->setWordWrap(true);
    head->addWidget(label, 1);
    // Captures by reference, which holds only because it is called within this function. Besides
    // creating the button it adds it to `exports`, the list relayout uses to hide the buttons in
    // tiny windows.
    const auto button = [&](const QString &text, const QString &name, const QString &object) {
        auto *b = new QToolButton(s.box);
        b->setText(text);
        b->setToolTip(name);
        b->setAccessibleName(name);
        b->setObjectName(objectStem + object);
        head->addWidget(b);
        s.exports.append(b);
        return b;
    };
    connect(button(QStringLiteral("XLSX"), QStringLiteral("Məlumatı Excelə çıxar"), QStringLiteral("XlsxButton")),
        &QToolButton::clicked, this, [this, chart] { exportData(chart); });
    connect(button(QStringLiteral("PNG"), QStringLiteral("Qrafiki PNG kimi saxla"), QStringLiteral("PngButton")),
        &QToolButton::clicked, this, [this, chart] { exportPicture(chart, false); });
    connect(button(QStringLiteral("SVG"), QStringLiteral("Qrafiki SVG kimi saxla"), QStringLiteral("SvgButton")),
        &QToolButton::clicked, this, [this, chart] { exportPicture(chart, true); });
    layout->addLayout(head);

    s.status = new QLabel(s.box);
    s.status->setObjectName(objectStem + QStringLiteral("StatusLabel"));
    s.status->setWordWrap(true);
    layout->addWidget(s.status);

    // The paint callbacks fetch the figures from the controller at each painting, on screen and
    // for an export alike. New data therefore needs no more than a repaint.
    ChartView::Paint paint;
    switch (chart) {
    case AnalysisController::Causes:
        paint = [this](QPainter &p, const QRectF &r) { AnalysisCharts::paintPareto(p, r, m_controller.causes()); };
        break;
    case AnalysisController::Sections:
        paint = [this](QPainter &p, const QRectF &r) { AnalysisCharts::paintPareto(p, r, m_controller.sections()); };
        break;
    case AnalysisController::StateTimes:
        paint = [this](QPainter &p, const QRectF &r) {
            AnalysisCharts::paintStateTimes(p, r, m_controller.stateTimes());
        };
        break;
    // Deadlines is handled by the default branch, here and for the headers below. A further chart
    // needs its own case in both switches, or it would show the deadline figures.
    default:
        paint = [this](QPainter &p, const QRectF &r) {
            AnalysisCharts::paintDeadlines(p, r, m_controller.deadlines());
        };
    }
    s.chart = new ChartView(paint, title, s.box);
    s.chart->setObjectName(objectStem + QStringLiteral("Chart"));
    s.chart->setMinimumHeight(220);
    layout->addWidget(s.chart, 1);

    // The headers must match, in number and order, the rows that redraw builds for the same chart:
    // four columns for the Pareto and deadline tables, five for the state times. The workbook
    // export uses them as well.
    QStringList headers;
    switch (chart) {
    case AnalysisController::Causes:
    case AnalysisController::Sections:
        headers = { chart == AnalysisController::Causes ? QStringLiteral("Səbəb") : QStringLiteral("Bölmə"),
            QStringLiteral("Say"), QStringLiteral("Pay, %"), QStringLiteral("Məcmu pay, %") };
        break;
    case AnalysisController::StateTimes:
        headers = { QStringLiteral("Ay"), QStringLiteral("Vəziyyət"), QStringLiteral("Say"),
            QStringLiteral("Median, saat"), QStringLiteral("90%, saat") };
        break;
    default:
        headers = { QStringLiteral("Ay"), QStringLiteral("Bağlanan"), QStringLiteral("Müddətində"),
            QStringLiteral("Pay, %") };
    }
    s.model = new FigureTableModel(headers, s.box);
    s.table = new QTableView(s.box);
    s.table->setObjectName(objectStem + QStringLiteral("Table"));
    s.table->setAccessibleName(title);
    s.table->setModel(s.model);
    s.table->verticalHeader()->hide();
    // The columns share the table's width equally, so it needs no sideways scrolling at usual
    // widths.
    s.table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    s.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    s.table->setMinimumHeight(120);
    layout->addWidget(s.table);
    return s;
}

// Brings filters, tables, status labels and charts in line with the controller. It runs once from
// the constructor and then on every controller update, so it must not trigger changes in the
// controller itself.
void AnalysisPage::redraw()
{
    for (int i = 0; i < m_period->count(); ++i)
        if (Period(m_period->itemData(i).toInt()) == m_controller.period())
            m_period->setCurrentIndex(i);
    const QList<int> chosen = m_controller.states();
    for (int s = kFirstState; s <= kLastState; ++s) {
        QCheckBox *box = m_states[std::size_t(s - 1)];
        // Without the blocker, setChecked would send toggled and pass the controller's own state
        // back to it as a user choice, in the middle of a redraw.
        const QSignalBlocker block(box);
        box->setChecked(chosen.contains(s));
    }

    // Shares arrive as fractions and leave as percentages: a share of 0.25 with a cumulative 0.75
    // fills the last two columns with 25 and 75. Bars without a name get the same wording as in
    // the chart.
    const auto paretoRows = [](const QList<AnalysisFigures::ParetoBar> &bars) {
        QList<QVariantList> rows;
        for (const auto &b : bars)
            rows.append({ b.name.isEmpty() ? AnalysisCharts::unnamed() : b.name, b.count, percent(b.share),
                percent(b.cumulative) });
        return rows;
    };
    m_sections[AnalysisController::Causes].model->setRows(paretoRows(m_controller.causes()));
    m_sections[AnalysisController::Sections].model->setRows(paretoRows(m_controller.sections()));
    QList<QVariantList> times;
    for (const auto &t : m_controller.stateTimes())
        times.append({ t.month, AnalysisCharts::stateName(t.state), t.count, t.medianHours, t.p90Hours });
    m_sections[AnalysisController::StateTimes].model->setRows(times);
    QList<QVariantList> deadlines;
    for (const auto &d : m_controller.deadlines())
        deadlines.append({ d.month, d.closed, d.onTime, percent(d.share) });
    // The total row is added only when there are months, so an empty result leaves an empty table.
    // It appears in the table and the workbook but not in the chart, which reads the months
    // directly.
    if (!m_controller.deadlines().isEmpty()) {
        const auto total = m_controller.deadlineTotal();
        deadlines.append({ QStringLiteral("Cəmi"), total.closed, total.onTime, percent(total.share) });
    }
    m_sections[AnalysisController::Deadlines].model->setRows(deadlines);

    for (int c = 0; c < AnalysisController::ChartCount; ++c) {
        Section &s = m_sections[std::size_t(c)];
        switch (m_controller.loading(AnalysisController::Chart(c))) {
        case Loading::LOADING:
            s.status->setText(QStringLiteral("Yüklənir…"));
            break;
        case Loading::FAILED:
            s.status->setText(
                QStringLiteral("Əlaqə qurulmadı: ") + m_controller.errorText(AnalysisController::Chart(c)));
            break;
        case Loading::EMPTY:
        case Loading::DONE:
            // An empty result needs no text here, as the chart writes its own note. Clearing also
            // removes an earlier export message.
            s.status->clear();
            break;
        }
        // Hiding an empty label gives its row back to the layout.
        s.status->setVisible(!s.status->text().isEmpty());
        s.chart->update();
    }
}

void AnalysisPage::relayout()
{
    using ResponsiveLayout::SizeClass;
    const QSizeF window = ResponsiveLayout::windowSize(this);
    const SizeClass size = ResponsiveLayout::choose(window.width(), window.height());
    // Two columns place the four sections as two by two; smaller windows stack them in one column.
    const int columns = size == SizeClass::Computer || size == SizeClass::LargeTablet ? 2 : 1;
    // The tables and exports need room; the smallest windows show the charts alone.
    const bool tables = size != SizeClass::Tiny;
    const int chartHeight = size == SizeClass::Tiny ? 160 : size == SizeClass::Phone ? 220 : 280;
    // Visibility and heights are set on every call, before the early return below, because the
    // size class can change while the column count stays the same, as between phone and tiny.
    for (Section &s : m_sections) {
        s.table->setVisible(tables);
        for (QToolButton *b : s.exports)
            b->setVisible(tables);
        s.chart->setMinimumHeight(chartHeight);
    }
    if (columns == m_columns)
        return;
    m_columns = columns;
    // All frames leave the grid before any is placed again, so that none keeps an old cell.
    // removeWidget does not delete or hide them.
    for (int i = 0; i < int(m_sections.size()); ++i)
        m_grid->removeWidget(m_sections[std::size_t(i)].box);
    // With two columns, section 3 goes to row 1, column 1; with one column it goes to row 3,
    // column 0.
    for (int i = 0; i < int(m_sections.size()); ++i)
        m_grid->addWidget(m_sections[std::size_t(i)].box, i / columns, i % columns);
    // The second column's stretch is reset to 0 in the one-column layout, or the empty column
    // would still take half the width.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// Shares the label with the loading state, so the message stays until the next redraw sets the
// text anew.
void AnalysisPage::showOutcome(int chart, const QString &message)
{
    QLabel *status = m_sections[std::size_t(chart)].status;
    status->setText(message);
    status->setVisible(true);
}

void AnalysisPage::exportData(int chart)
{
    const Section &s = m_sections[std::size_t(chart)];
    FileDialogs::saveFile(this, this, QStringLiteral("Məlumatı Excelə çıxar"),
        QDir::home().filePath(s.fileStem + QStringLiteral(".xlsx")), { QStringLiteral("Excel (*.xlsx)") },
        [this, chart](const QString &path) {
            // An empty path means there is nothing to save, so the status label is left as it was.
            if (path.isEmpty())
                return;
            // Looked up again by index, so the file holds the rows present when the callback runs,
            // not those from when the button was pressed.
            const Section &s = m_sections[std::size_t(chart)];
            ChartDataWorkbook workbook;
            const QByteArray bytes = workbook.build(s.title, s.model->headers(), s.model->rows());
            // Starts with the workbook's own error for the case where no bytes come back;
            // writeFile then isn't called. If the writing fails, writeFile replaces the text with
            // the file's error.
            QString error = workbook.errorString();
            if (!bytes.isEmpty() && writeFile(path, bytes, &error))
                showOutcome(chart, QStringLiteral("Saxlanıldı: ") + QDir::toNativeSeparators(path));
            else
                showOutcome(chart, QStringLiteral("Saxlanılmadı: ") + error);
        });
}

void AnalysisPage::exportPicture(int chart, bool svg)
{
    const Section &s = m_sections[std::size_t(chart)];
    const QString suffix = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    FileDialogs::saveFile(this, this,
        svg ? QStringLiteral("Qrafiki SVG kimi saxla") : QStringLiteral("Qrafiki PNG kimi saxla"),
        QDir::home().filePath(s.fileStem + suffix),
        { svg ? QStringLiteral("SVG (*.svg)") : QStringLiteral("PNG (*.png)") },
        [this, chart, svg](const QString &path) {
            if (path.isEmpty())
                return;
            const Section &s = m_sections[std::size_t(chart)];
            // Renders the chart anew at kExportSize instead of copying the widget, so the
            // picture's size does not depend on the window.
            const QByteArray bytes = svg ? s.chart->svg(kExportSize, s.title) : s.chart->png(kExportSize);
            QString error;
            if (!bytes.isEmpty() && writeFile(path, bytes, &error))
                showOutcome(chart, QStringLiteral("Saxlanıldı: ") + QDir::toNativeSeparators(path));
            else
                showOutcome(chart, QStringLiteral("Saxlanılmadı: ") + error);
        });
}
