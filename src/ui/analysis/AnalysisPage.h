#pragma once

#include <QList>
#include <QWidget>

#include <array>

class AnalysisController;
class ChartView;
class FigureTableModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QTableView;
class QToolButton;

// "Təhlil": the office's picture of its nonconformities. Four charts (Pareto
// by cause and by section, time spent in each workflow state, share closed
// within the deadline), each with its table and exports of its data (.xlsx)
// and its picture (PNG, SVG); the period and the states chosen above them.
// The page only shows what its controller holds and redraws on its update.
class AnalysisPage final : public QWidget
{
    Q_OBJECT
public:
    explicit AnalysisPage(AnalysisController &controller, QWidget *parent = nullptr);

    // Export sizes, in logical pixels (PNG at twice as many device pixels).
    static constexpr QSize kExportSize { 960, 540 };

    struct Section
    {
        QWidget *box = nullptr;
        QLabel *status = nullptr;
        ChartView *chart = nullptr;
        FigureTableModel *model = nullptr;
        QTableView *table = nullptr;
        QList<QToolButton *> exports;
        QString title;
        QString fileStem;
    };
    const Section &section(int chart) const { return m_sections.at(std::size_t(chart)); }

private:
    Section makeSection(int chart, const QString &title, const QString &fileStem, const QString &objectStem);
    void redraw();
    void relayout();
    void exportData(int chart);
    void exportPicture(int chart, bool svg);
    void showOutcome(int chart, const QString &message);

    AnalysisController &m_controller;
    QComboBox *m_period;
    std::array<QCheckBox *, 6> m_states {};
    QGridLayout *m_grid;
    std::array<Section, 4> m_sections;
    int m_columns = 0;
};
