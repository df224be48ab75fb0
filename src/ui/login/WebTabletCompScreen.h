#pragma once

#include <QWidget>

class FadeSlideIn;
class LoginPageForm;
class LoginPageSvg;
class NavyPanel;
class QVBoxLayout;

// The sign-in layout of large tablets and computers: the logo on a navy
// half at the left, the form on an inset navy panel at the right.
class WebTabletCompScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit WebTabletCompScreen(QWidget *parent = nullptr);

    LoginPageForm *form() const { return m_form; }
    LoginPageSvg *logo() const { return m_logo; }
    NavyPanel *logoPanel() const { return m_left; }
    NavyPanel *panel() const { return m_panel; }
    FadeSlideIn *slide() const { return m_slide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSizes();

    NavyPanel *m_left;
    LoginPageSvg *m_logo;
    QWidget *m_right;
    QVBoxLayout *m_rightLayout;
    NavyPanel *m_panel;
    FadeSlideIn *m_slide;
    LoginPageForm *m_form;
};
