#pragma once

#include "xlsx/Format.h"
#include "xlsx/Worksheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace xlsx {

struct NamedStyle
{
    QString name;
    Style style;
};

// A spreadsheet workbook in memory with one worksheet ("Sheet1"), named cell
// styles and a saver to the Office Open XML package. Functions that can fail
// return a null/false result and leave the reason in errorString().
class Workbook final
{
public:
    Workbook();
    ~Workbook();
    Q_DISABLE_COPY_MOVE(Workbook)

    // The worksheet at index (only 0 exists); nullptr otherwise.
    Worksheet *worksheet(int index);
    const Worksheet &sheet() const { return *m_sheet; }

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
    std::unique_ptr<Worksheet> m_sheet;
    QString m_error;
};

} // namespace xlsx
