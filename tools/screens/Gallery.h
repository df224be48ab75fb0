#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The screens gallery: each screen family adds entries from its own file with
// a static GalleryEntry. An entry builds a screen (with representative data)
// inside the given root; the gallery then renders it at each window size.
struct GalleryShot
{
    QString name;                       // file name stem, e.g. "section-screen"
    std::function<QWidget *()> build;   // the widget to show as the window
    std::function<void(QWidget *)> prepare = {}; // runs after show+resize (open a dialog, type text...)
    // When set, the picture taken is of this widget (a dialog) instead of the window.
    std::function<QWidget *(QWidget *)> target = {};
};

std::vector<GalleryShot> &galleryShots();

struct GalleryEntry
{
    explicit GalleryEntry(GalleryShot shot) { galleryShots().push_back(std::move(shot)); }
};
