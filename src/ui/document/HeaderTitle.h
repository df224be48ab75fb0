#pragma once

#include <QWidget>

// The report's title: "UYĞUNSUZLUQ HESABATI" in bold over "NONCONFORMITY REPORT".
class HeaderTitle final : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderTitle(QWidget *parent = nullptr);
};
