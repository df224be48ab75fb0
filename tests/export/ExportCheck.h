#pragma once

#include "support/TestEnv.h"

#include <QProcess>
#include <QString>

// Runs the openpyxl reader over an exported workbook; returns its report
// ("OK <n>" or the mismatches) and whether it passed. With `expectedReport`
// (a JSON file of the report's texts and photos) the workbook must be the
// form filled in with that report, else the blank form.
inline bool checkFormWithOpenpyxl(
    const QString &workbook, const QString &logo, QString *report, const QString &expectedReport = {})
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args { TestUtil::sourcePath(QStringLiteral("tests/export/check_form.py")), workbook, logo };
    if (!expectedReport.isEmpty())
        args << expectedReport;
    python.start(QStringLiteral("/usr/bin/python3"), args);
    if (!python.waitForFinished(60000)) {
        *report = QStringLiteral("python did not finish: ") + python.errorString();
        return false;
    }
    *report = QString::fromUtf8(python.readAll());
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}
