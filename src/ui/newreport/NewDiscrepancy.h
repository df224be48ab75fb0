#pragma once

#include "core/newreport/ReportSendController.h"
#include "core/outbox/ReportDraft.h"

#include <QString>
#include <QWidget>

class AddPersonDialog;
class CustomerButton;
class DraftAutosave;
class NewDiscrepancyController;
class QLabel;
class QMessageBox;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class TextEditingController;

// The new nonconformity report form. It draws the draft held by
// NewDiscrepancyController and keeps only its three typed texts, which start
// empty at every opening. The persons' chips, the drop-down lists, both radio
// groups and the picture strip redraw whenever the controller updates.
class NewDiscrepancy final : public QWidget
{
    Q_OBJECT
public:
    explicit NewDiscrepancy(QWidget *parent = nullptr);
    ~NewDiscrepancy() override;
    Q_DISABLE_COPY_MOVE(NewDiscrepancy)

    // Pictures larger than this in total show a progress bar while they upload.
    static constexpr qint64 kProgressBarBytes = ReportSendController::kProgressBarBytes;

    TextEditingController *const titleController;
    TextEditingController *const descriptionController;
    TextEditingController *const standardController;
    const QString formKey = QStringLiteral("newDiscrepancyForm");

    // Opens the add-person dialog over the form (its layout is chosen now).
    AddPersonDialog *buidlAddPersonDialog();

private:
    QWidget *dateAndWho();
    QWidget *personsCard();
    QWidget *buildDropdownButton();
    QWidget *buildDescriptionOfFinding();
    QWidget *buildRoot();
    QWidget *buildLoadingImages();
    QWidget *buildSendAndCancellBUtton();
    QWidget *divider();

    void rebuildChips();
    void rebuildDropdowns();
    void rebuildFindingRadios();
    void rebuildRootRadios();
    void rebuildPictures();
    void applyWindowSize();
    void upload();

    // "Göndər": checks the form, shows each problem at its field, and files
    // the report through the outbox. "Ləğv et": discards the draft, after a
    // confirmation when anything was entered.
    void send();
    void cancel();
    bool showProblems();
    void clearForm();
    // The button, progress bar and sentence as the sending controller says.
    void showSending();
    void offerSavedDraft();
    ReportDraft currentDraft() const;
    QLabel *problemLabel(QWidget *parent, const QString &objectName);

    NewDiscrepancyController &m_controller;
    QScrollArea *m_body = nullptr;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
    QWidget *m_chipsHost = nullptr;
    QWidget *m_dropdownHost = nullptr;
    QWidget *m_findingHost = nullptr;
    QWidget *m_rootHost = nullptr;
    QWidget *m_picturesHost = nullptr;
    QWidget *m_strip = nullptr;
    QScrollArea *m_stripArea = nullptr;

    QLabel *m_personsProblem = nullptr;
    QLabel *m_sectionProblem = nullptr;
    QLabel *m_areaProblem = nullptr;
    bool m_checked = false; // a send was tried: the choice problems follow the draft
    CustomerButton *m_send = nullptr;
    CustomerButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    ReportSendController *m_sending = nullptr;
    DraftAutosave *m_autosave = nullptr;
    bool m_restoring = false;
};
