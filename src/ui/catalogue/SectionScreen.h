#pragma once

#include "ui/catalogue/CatalogueDialogs.h"

#include <QWidget>

#include <optional>

class CatalogueDialog;
class CatalogueScreenState;
class CatalogueView;
class PageTopBar;
class QStackedWidget;
class ChoiceTabBar;
class QToolButton;
class SectionController;
class TextEditingController;
struct CatalogueFields;

// The section catalogue screen (also the home screen): top bar "Bölmə" with
// the add button, three tabs "Üst bölmə", "Alt bölmə", "Birləşdir", and the
// searchable table of sections on the first tab. Only a user's choice of a tab
// changes tabIndex; the add dialog's title and whether it sends follow tabIndex.
class SectionScreen final : public QWidget
{
    Q_OBJECT
public:
    // `state` (tabIndex and the dialogs' name holder) comes from the creator that
    // shows this screen again (the settings menu); without one the screen keeps its own.
    explicit SectionScreen(CatalogueScreenState *state = nullptr, QWidget *parent = nullptr);
    ~SectionScreen() override;

    int tabIndex() const;
    TextEditingController *nameController() const;

    QToolButton *appBarButton() const { return m_appBarButton; }
    CatalogueView *sectionView() const { return m_sectionView; }
    ChoiceTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *pages() const { return m_pages; }
    // The dialog on show, or nullptr.
    CatalogueDialog *openDialog() const;

    // What a confirm of the dialog sends.
    enum class Send { Nothing, Add, Update };
    Q_ENUM(Send)
    // An add on the first tab adds and an edit renames; an add on the other
    // tabs only closes the dialog.
    static Send sendsFor(CatalogueDialogs::Mode mode, int tabIndex);

    // Opens the add or edit dialog.
    void _showUpAndUnderDialog(const QString &title, const QString &confirmText, CatalogueDialogs::Mode mode,
        int tabIndex, const std::optional<QString> &id = std::nullopt);
    // The two buttons of that dialog: the confirm text in green, then "Ləğv et" in red.
    QWidget *buildDialogButtons(CatalogueDialog *dialog, const QString &confirmText, CatalogueDialogs::Mode mode,
        int tabIndex, const std::optional<QString> &id);

private:
    void onAdd();
    void edit(const CatalogueFields &record);
    QWidget *placeholderPage(char16_t glyph, const QString &name);

    SectionController &m_controller;
    CatalogueScreenState *m_state;
    PageTopBar *m_topBar;
    QToolButton *m_appBarButton;
    ChoiceTabBar *m_tabBar;
    QStackedWidget *m_pages;
    CatalogueView *m_sectionView;
    CatalogueDialogs *m_dialogs = nullptr;
};
