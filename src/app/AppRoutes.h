#pragma once

#include "ui/common/Routes.h"

// The screens of the program, one per route: the navigation stack of the
// application root (and of tests and tools that build one) opens these.
Routes appRoutes();
