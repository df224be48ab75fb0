#pragma once

#include "xlsx/Format.h"
#include "xlsx/Worksheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace xlsx {

struct NamedStyle
{
    QString name;
    Style style;
};

// A spreadsheet workbook in memory with its worksheets (the first, "Sheet1",
// always exists), named cell styles and a saver to the Office Open XML
// package. Functions that can fail return a null/false result and leave the
// reason in errorString().
class Workbook final
{
public:
    Workbook();
    ~Workbook();
    Q_DISABLE_COPY_MOVE(Workbook)

    // The worksheet at index; nullptr outside 0..worksheetCount()-1.
    Worksheet *worksheet(int index);
    const Worksheet &sheet(int index = 0) const { return *m_sheets.at(size_t(index)); }
    int worksheetCount() const { return int(m_sheets.size()); }
    // Appends a worksheet; nullptr when the name is not a valid sheet name
    // (1 to 31 characters, none of : \ / ? * [ ], not starting or ending with
    // an apostrophe) or is already used, compared without regard to case.
    Worksheet *addWorksheet(const QString &name);

    // Registers a named style with the default properties and returns it for
    // editing; nullptr when the name is empty or already used ("Normal" is).
    Style *addNamedStyle(const QString &name);
    // Index in the style list: 0 is "Normal", named styles follow from 1 in
    // the order they were added; -1 for an unknown name.
    int namedStyleIndex(const QString &name) const;
    // "Normal" first, then the added styles.
    const QList<NamedStyle> &namedStyles() const { return m_styles; }

    // The complete package; empty on failure (see errorString()).
    QByteArray saveToBytes();

    QString errorString() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }
    // Keeps the first error: later ones usually follow from it.
    void recordError(const QString &message);

private:
    QList<NamedStyle> m_styles;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    QString m_error;
};

} // namespace xlsx
