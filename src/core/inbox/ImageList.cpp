/*
 * Builds the fixed-length sample picture list from the configured addresses, or from the default
 * ones when no non-empty address is set.
 */
#include "core/inbox/ImageList.h"

#include "core/settings/AppSettings.h"

QList<MyImage> ImageList::imageList()
{
    QStringList urls = AppSettings::instance().samplePictureUrls();
    urls.removeAll(QString());
    if (urls.isEmpty())
        urls = AppSettings::instance().defaultValue(AppSettings::Key::SamplePictureUrls).toStringList();
    // One address given: both halves use it.
    const QString first = urls.value(0);
    // Addresses past the second are ignored; with two, each fills 13 pictures.
    const QString second = urls.value(1, first);
    QList<MyImage> list;
    list.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        list.append(MyImage{i % 2 == 0 ? first : second});
    return list;
}
