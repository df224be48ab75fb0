#pragma once

#include <QWidget>

class FadeSlideIn;
class LoginPageForm;
class QMovie;

// The sign-in layout of tiny windows and phones: the animated background
// picture, darkened with the brand navy, and the form in the centre.
class PhoneAndTinyScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneAndTinyScreen(QWidget *parent = nullptr);

    LoginPageForm *form() const { return m_form; }
    FadeSlideIn *slide() const { return m_slide; }
    QMovie *background() const { return m_movie; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSizes();

    QMovie *m_movie;
    LoginPageForm *m_form;
    FadeSlideIn *m_slide;
};
