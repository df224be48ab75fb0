#pragma once

#include <QLoggingCategory>

// Sign-in: user directory problems and the tool that keeps the directory.
Q_DECLARE_LOGGING_CATEGORY(lcSignin)
