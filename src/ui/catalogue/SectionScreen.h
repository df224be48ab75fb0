#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class CatalogueDialog;
class CatalogueScreenState;
class CatalogueView;
class PageTopBar;
class ReopenAfterSignIn;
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

    // Opens the add (mode 1) or edit (mode 2) dialog.
    void _showUpAndUnderDialog(const QString &title, const QString &confirmText, int mode, int tabIndex,
                               const std::optional<QString> &id = std::nullopt);
    // The two buttons of that dialog: the confirm text in green, then "Ləğv et" in red.
    QWidget *buildDialogButtons(CatalogueDialog *dialog, const QString &confirmText, int mode, int tabIndex,
                                const std::optional<QString> &id);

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
    ReopenAfterSignIn *m_reopen = nullptr;
    QPointer<CatalogueDialog> m_dialog;
};
