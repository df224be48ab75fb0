#pragma once

#include <QWidget>

class InsideDocumentPageController;
class QVBoxLayout;

// The report detail page: a nonconformity report laid out like the plant's
// paper form, in four expandable panels, under the back-arrow top bar.
class InsideDocumentPage final : public QWidget
{
    Q_OBJECT
public:
    explicit InsideDocumentPage(QWidget *parent = nullptr);

    // The top bar area shared with the new report form: 100 pixels high,
    // AppBarWidget with pageKind 1 (back arrow only), empty on tiny windows.
    static QWidget *appBarSection();

private:
    InsideDocumentPageController &m_controller;
};
