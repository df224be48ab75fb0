#pragma once

#include <QDialog>

class NewDiscrepancyController;
class PersonListModel;
class QListView;

// The add-person dialog of the new report form. Its layout is chosen when it
// is built: with nobody left to offer, an empty title and the text
// "Daxil edəcəyiniz istifadəçilər bitmişdir"; otherwise the title "Əlavə et",
// the search field, a divider and a scrolling list (20% of the window
// height) of the offered persons, one row each. Pressing a person (a click,
// or Enter on the row in focus) chooses it and closes the dialog; a press
// outside the dialog or Escape closes it too.
//
// It is a window of its own (a dialog, not a popup), so screen readers list
// it and reach its search field and list.
class AddPersonDialog final : public QDialog
{
    Q_OBJECT
public:
    AddPersonDialog(NewDiscrepancyController &controller, QWidget *parent);
    ~AddPersonDialog() override;
    Q_DISABLE_COPY_MOVE(AddPersonDialog)

    bool isExhaustedLayout() const { return m_exhausted; }
    // The list of offered persons (nullptr in the exhausted layout).
    QListView *personList() const { return m_list; }
    PersonListModel *personModel() const { return m_model; }
    // Chooses the offered person in `row` and closes the dialog.
    void choose(int row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverParent();

    NewDiscrepancyController &m_controller;
    bool m_exhausted;
    QListView *m_list = nullptr;
    PersonListModel *m_model = nullptr;
    QWidget *m_search = nullptr;
};
