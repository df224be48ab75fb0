#pragma once

class QObject;

// Starts the nonconformity report workbook export from a screen: returns at
// once, writes the workbook while the window keeps running and asks the
// system to open it. Failures go to the log only; the screen shows nothing.
class ExportLauncher final
{
public:
    // `context` bounds the work: if it is destroyed first, the remaining steps
    // are dropped (nothing half-written stays behind).
    static void start(QObject *context);
};
