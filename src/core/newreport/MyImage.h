#pragma once

#include <QString>

// A picture of a report: the full path of a local file chosen for a new
// report (empty when the platform gave no path), or the web address of one of
// the detail page's sample pictures.
struct MyImage
{
    QString path;
};
