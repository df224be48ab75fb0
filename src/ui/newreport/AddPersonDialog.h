#pragma once

#include <QDialog>

class NewDiscrepancyController;
class QScrollArea;
class QVBoxLayout;

// The add-person dialog of the new report form. Its layout is chosen when it
// is built: with nobody left to offer, an empty title and the text
// "Daxil edəcəyiniz istifadəçilər bitmişdir"; otherwise the title "Əlavə et",
// the search field, a divider and a scrolling list (20% of the window
// height) of one text button per offered person. Pressing a person chooses
// it and closes the dialog; a press outside the dialog closes it too.
class AddPersonDialog final : public QDialog
{
    Q_OBJECT
public:
    AddPersonDialog(NewDiscrepancyController &controller, QWidget *parent);
    Q_DISABLE_COPY_MOVE(AddPersonDialog)

    bool isExhaustedLayout() const { return m_exhausted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void placeOverParent();

    NewDiscrepancyController &m_controller;
    bool m_exhausted;
    QScrollArea *m_listArea = nullptr;
    QWidget *m_list = nullptr;
};
