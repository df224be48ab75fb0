#pragma once

#include <QWidget>

namespace ResponsiveLayout {
class Chooser;
}

// The sign-in screen: white, with a layout chosen by the space it is given:
// PhoneAndTinyScreen (tiny, phone), SmallTabletScreen (small tablet),
// WebTabletCompScreen (large tablet, computer).
class LoginPage final : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);

    ResponsiveLayout::Chooser *chooser() const { return m_chooser; }
    // A message on the form, under its button (why signing in again is needed).
    void showMessage(const QString &message);

private:
    ResponsiveLayout::Chooser *m_chooser;
};
