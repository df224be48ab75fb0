#pragma once

#include <QWidget>

class LoginPageForm;
class LoginPageSvg;
class NavyPanel;
class QVBoxLayout;

// The sign-in layout of small tablets: a navy band with the logo above, the
// form on a navy panel below, each half of the height.
class SmallTabletScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit SmallTabletScreen(QWidget *parent = nullptr);

    LoginPageForm *form() const { return m_form; }
    LoginPageSvg *logo() const { return m_logo; }
    NavyPanel *band() const { return m_band; }
    NavyPanel *panel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSizes();

    NavyPanel *m_band;
    LoginPageSvg *m_logo;
    QWidget *m_lower;
    QVBoxLayout *m_lowerLayout;
    NavyPanel *m_panel;
    LoginPageForm *m_form;
};
