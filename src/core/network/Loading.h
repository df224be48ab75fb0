#pragma once

#include <QMetaType>

// Load state of a server-backed list.
enum class Loading {
    LOADING, // no answer applied yet: a spinner
    DONE,    // the list holds records to show
    EMPTY,   // the list holds no record: "Bazada məlumat yoxdur"
    FAILED,  // reading the list failed: "Əlaqə qurulmadı"
};
Q_DECLARE_METATYPE(Loading)
