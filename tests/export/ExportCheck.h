#pragma once

#include "support/TestEnv.h"

#include <QProcess>
#include <QString>

// Runs the openpyxl reader over an exported workbook; returns its report
// ("OK <n>" or the mismatches) and whether it passed.
inline bool checkFormWithOpenpyxl(const QString &workbook, const QString &logo, QString *report)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {TestUtil::sourcePath(QStringLiteral("tests/export/check_form.py")), workbook, logo});
    if (!python.waitForFinished(60000)) {
        *report = QStringLiteral("python did not finish: ") + python.errorString();
        return false;
    }
    *report = QString::fromUtf8(python.readAll());
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}
