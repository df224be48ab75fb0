/*
 * Builds the namespace URIs and relationship types that the part writers put into their XML.
 * Readers compare these strings character by character, so even a changed slash or letter case
 * makes a part unrecognisable.
 */
#pragma once

#include <QString>

// XML namespaces and relationship types of the package.
namespace xlsx::ns {
inline QString main() { return QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"); }
inline QString officeRelationships()
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
}
inline QString packageRelationships()
{
    return QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
}
inline QString contentTypes() { return QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"); }
inline QString drawing() { return QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"); }
inline QString drawingMain() { return QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"); }
// Appends kind unchecked to the shared prefix, read as Latin-1: relType("image") ends in
// /relationships/image.
inline QString relType(const char *kind)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + QLatin1String(kind);
}
} // namespace xlsx::ns
