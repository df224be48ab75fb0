#pragma once

#include "core/newreport/MyImage.h"

#include <QList>

// The sample pictures of the report detail page: 26 pictures alternating the
// two sample picture addresses of the settings (first at even positions).
class ImageList final
{
public:
    static constexpr int kCount = 26;
    static QList<MyImage> imageList();

private:
    ImageList() = delete;
};
