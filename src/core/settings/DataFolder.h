#pragma once

#include <QString>

// The folder of the program's own files: fonts, pictures, the logos and the
// sample user directory (the source tree's assets/).
//   - NCRDESK_DATA_DIR, when set;
//   - installed: share/ncrdesk beside the program's bin/ folder
//     (/usr/share/ncrdesk for /usr/bin/ncrdesk; found relative to the
//     program, so an unpacked package or another prefix works too);
//   - run from a build folder: the source tree's assets/, named by the file
//     ncrdesk-data-dir.txt that CMake writes at the top of the build folder.
// No path is compiled into the program. Without any of them (a Windows build
// that embeds its files), files come from the resources under :/assets/.
namespace DataFolder {

// The folder found, or an empty string.
QString path();

// The file at `relative` (e.g. "logo/logo.svg") in the folder, or the same
// file in the resources when there is no folder or the file is not in it.
QString file(const QString &relative);

// Forgets the folder found, so the next call looks again (tests).
void reset();

} // namespace DataFolder
