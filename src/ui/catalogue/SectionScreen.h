#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class CatalogueDialog;
class CatalogueView;
class PageTopBar;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SectionController;
class TextEditingController;
struct CatalogueFields;

// The section catalogue screen (also the home screen): top bar "Bölmə" with
// the add button, three tabs "Üst bölmə", "Alt bölmə", "Birləşdir", and the
// searchable table of sections on the first tab. Only a tap on a tab changes
// tabIndex; the add dialog's title and whether it sends follow tabIndex.
class SectionScreen final : public QWidget
{
    Q_OBJECT
public:
    // `nameController` is the text of the dialogs' name field; a new, empty one when none is given.
    explicit SectionScreen(int tabIndex = 0, TextEditingController *nameController = nullptr,
                           QWidget *parent = nullptr);
    ~SectionScreen() override;

    int tabIndex() const { return m_tabIndex; }
    TextEditingController *nameController() const { return m_nameController; }

    QToolButton *appBarButton() const { return m_appBarButton; }
    CatalogueView *sectionView() const { return m_sectionView; }
    QTabBar *tabBar() const { return m_tabBar; }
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
    int m_tabIndex;
    TextEditingController *m_nameController;
    PageTopBar *m_topBar;
    QToolButton *m_appBarButton;
    QTabBar *m_tabBar;
    QStackedWidget *m_pages;
    CatalogueView *m_sectionView;
    QPointer<CatalogueDialog> m_dialog;
};
