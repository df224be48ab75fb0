#pragma once

#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Thin wrapper over the platform's file dialogs. The product shows the
// native dialog; tests queue the answer of the next dialog instead.
namespace FileDialogs {

// Lets the user mark one or more existing picture files (jpg, png, jpeg) and
// calls `done` on the window's thread with their full paths once the dialog
// closes: an empty list when it was cancelled. Returns at once; `done` is
// dropped if `context` is destroyed first.
void openImages(QWidget *parent, QObject *context, std::function<void(const QStringList &)> done);

// Asks where to save a file, proposing `suggested` (a path) and offering the
// name `filters` (the first is chosen); calls `done` with the chosen path,
// empty when cancelled. Returns at once; `done` is dropped if `context` is
// destroyed first.
void saveFile(QWidget *parent, QObject *context, const QString &title, const QString &suggested,
    const QStringList &filters, std::function<void(const QString &)> done);

// The name filter the picture dialog offers.
QString imageFilter();

// Tests: the next openImages() answers `files` (empty = cancelled) without
// showing a dialog. Each queued answer is used once, in order.
void setNextFiles(const QStringList &files);
// Tests: the next saveFile() answers `path` (empty = cancelled).
void setNextSaveFile(const QString &path);
// Tests: drops queued answers. Returns how many dialogs were opened since the last call.
int takeOpenCount();

} // namespace FileDialogs
