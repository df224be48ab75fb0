#pragma once

#include "ui/settings/SettingsPage.h"

struct WorkerRecord;

class TextEditingController;

// "İşçilər": the workers and a dialog for a new worker. Without a server
// session the rows are the generated samples and the dialog's buttons only
// close it; signed in through the server the rows are the organisation's
// workers, the search narrows them, "Əlavə et" adds one, the pencil changes
// one ("Dəyiş") and the bin hides one.
class WorkerScreen final : public SettingsPage
{
    Q_OBJECT
public:
    // The page object's text holders, created empty with the page object.
    class Holders final : public QObject
    {
    public:
        explicit Holders(QObject *parent = nullptr);
        TextEditingController *nameController;
        TextEditingController *surnameController;
        TextEditingController *phoneController;
        TextEditingController *mailController;
    };

    // Without holders the screen makes its own.
    explicit WorkerScreen(Holders *holders = nullptr, QWidget *parent = nullptr);

    Holders *holders() const { return m_holders; }
    bool isLive() const { return m_live; }

    // The positions the live dialog offers: the usual ones, then those the
    // organisation's workers hold, each once.
    static QStringList positionsOf(const QList<WorkerRecord> &workers);
    // How many rows the live table measures for its column widths.
    static constexpr int kWidthSample = 100;

protected:
    QStringList columns() const override;
    QList<QStringList> rows() const override;
    void _showMyDialog() override;
    void editRow(int row) override;
    void deleteRow(int row) override;
    void searchChanged(const QString &text) override;
    void fillModel(SettingsTableModel *model) override;

private:
    void buildDialogButtons(SettingsDialog *dialog);
    void showLiveDialog(const QString &id);

    QPointer<Holders> m_holders;
    bool m_live;
    // The live dialog's choices.
    QString m_position;
    QString m_sectionId;
    QString m_underSectionId;
};
