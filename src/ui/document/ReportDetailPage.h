#pragma once

#include "core/reports/ReportData.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class DateField;
class CatalogueControllerBase;
class ExpandablePanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ReportDetailController;
class ReportExportAction;
class ReportFormExport;
class ReportsClient;
class SignatureDialog;

// A report kept by the server, laid out like the plant's paper form in the
// four panels of the detail page, with the report's history below (newest
// first). For an administrator it offers the actions the report's state
// allows: accept, fill the root cause (cause and section from their
// catalogues, up to five "Niyə?" answers) and the corrective action, send for
// approval, approve, return, cancel; the last three are signed with the
// password. An ordinary user sees the same page without actions. Everyone
// can write the report in the plant's form ("Excelə çıxar": the report and
// its photos are fetched afresh, then saved as a workbook or a PDF).
class ReportDetailPage final : public QWidget
{
    Q_OBJECT
public:
    ReportDetailPage(ReportsClient &client, int reportId, bool officeActions, QWidget *parent = nullptr);
    // Over catalogue controllers other than the registry's (tests, gallery).
    ReportDetailPage(ReportsClient &client, int reportId, bool officeActions, CatalogueControllerBase &causes,
                     CatalogueControllerBase &sections, QWidget *parent = nullptr);
    ~ReportDetailPage() override;

    ReportDetailController &controller() const { return *m_controller; }
    ExpandablePanel *panel(int index) const; // 0 header, 1 finding, 2 root cause, 3 correction
    // The office's fields as the editors hold them now.
    ReportOfficeFields editedFields() const;
    // The signature dialog now open, if any.
    SignatureDialog *signatureDialog() const { return m_dialog; }
    ReportExportAction *exportAction() const { return m_exportAction; }

Q_SIGNALS:
    void reportChanged(const ReportDetail &report);

private:
    void redraw();
    void redrawHeader();
    void redrawFinding();
    void redrawRootCause();
    void redrawCorrection();
    void redrawHistory();
    void redrawActions();
    void resetEditors();
    void fillCatalogue(QComboBox *box, CatalogueControllerBase &catalogue, const QString &chosenId,
                       const QString &chosenName);
    void followWhys();
    void redrawCausesEmpty();
    bool editorsChanged() const;
    void act(int action);
    void exportForm(int format);
    void showExported(const QString &path);
    void relayout();
    void buildNotices(QVBoxLayout *panels);
    void buildPanels(QVBoxLayout *panels);
    void buildActionsBox(QVBoxLayout *panels);
    void buildExport(QVBoxLayout *panels);
    void buildHistory(QVBoxLayout *panels);
    void connectController();
    QStringList typedWhys() const;
    QWidget *buildRootCauseEditor();
    QWidget *buildCorrectionEditor();

    ReportsClient &m_client;
    ReportDetailController *m_controller;
    CatalogueControllerBase &m_causes;
    CatalogueControllerBase &m_sections;
    bool m_officeActions;
    QList<ExpandablePanel *> m_panels;
    QVBoxLayout *m_headerRows = nullptr;
    QVBoxLayout *m_findingRows = nullptr;
    QVBoxLayout *m_rootRows = nullptr;
    QVBoxLayout *m_correctionRows = nullptr;
    QVBoxLayout *m_historyRows = nullptr;
    QWidget *m_actionsBox = nullptr;
    QLabel *m_missingLabel = nullptr; // what the offered actions still wait for
    QLabel *m_causesEmpty = nullptr; // where causes are added, while the catalogue has none
    QLabel *m_notice = nullptr;
    QLabel *m_stateLabel = nullptr;
    QWidget *m_body = nullptr;
    QList<QWidget *> m_wideBoxes;

    QWidget *m_rootEditor = nullptr;
    QComboBox *m_causeBox = nullptr;
    QComboBox *m_sectionBox = nullptr;
    QList<QLineEdit *> m_whys;
    QWidget *m_correctionEditor = nullptr;
    QPlainTextEdit *m_correctiveAction = nullptr;
    QLineEdit *m_responsible = nullptr;
    DateField *m_dueDate = nullptr;
    SignatureDialog *m_dialog = nullptr;
    bool m_editorsFilled = false;
    QHash<int, QString> m_typedComments; // by action, kept until the report moves on
    QString m_typedEffectiveness;
    ReportState m_shownState = ReportState::None;

    QPushButton *m_exportButton = nullptr;
    QPushButton *m_exportPdfButton = nullptr;
    QWidget *m_exportedBox = nullptr;
    QLabel *m_exportedLabel = nullptr;
    QString m_exportedPath;
    QLabel *m_exportError = nullptr;
    ReportExportAction *m_exportAction = nullptr;
    ReportFormExport *m_formExport = nullptr; // keeps the last export's photos while it writes
};
