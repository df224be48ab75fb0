#pragma once

#include <QString>
#include <QWidget>

class AddPersonDialog;
class NewDiscrepancyController;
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

    // The minimum-length rule of the three text fields.
    static std::optional<QString> lengthRule(const QString &text);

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
};
