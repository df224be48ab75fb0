#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class PageTopBar;
class TextEditingController;

// "Profil": five editable fields (name, surname, mail, telephone, password).
// Nothing is saved: "Dəyişmək" writes the typed name to the console and
// "Ləğv et" starts the report workbook export without waiting for it.
class ProfilScreen final : public QWidget
{
    Q_OBJECT
public:
    // The page object's five holders with their initial texts.
    class Holders final : public QObject
    {
    public:
        explicit Holders(QObject *parent = nullptr);
        TextEditingController *nameController;
        TextEditingController *surnameController;
        TextEditingController *mailController;
        TextEditingController *phoneController;
        TextEditingController *passwordController;
    };

    // Without holders the screen makes its own.
    explicit ProfilScreen(Holders *holders = nullptr, QWidget *parent = nullptr);

    Holders *holders() const { return m_holders; }

    // What "Ləğv et" starts; tests may replace it. By default the workbook export.
    using ExportStarter = std::function<void(QWidget *context)>;
    static void setExportStarterForTests(ExportStarter starter);

private:
    void change();
    void cancel();

    QPointer<Holders> m_holders;
};
