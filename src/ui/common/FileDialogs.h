#pragma once

#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Thin wrapper over the platform's file-open dialog. The product shows the
// native dialog; tests queue the answer of the next dialog instead.
namespace FileDialogs {

// Lets the user mark one or more existing picture files (jpg, png, jpeg) and
// calls `done` on the window's thread with their full paths once the dialog
// closes: an empty list when it was cancelled. Returns at once; `done` is
// dropped if `context` is destroyed first.
void openImages(QWidget *parent, QObject *context, std::function<void(const QStringList &)> done);

// The name filter the picture dialog offers.
QString imageFilter();

// Tests: the next openImages() answers `files` (empty = cancelled) without
// showing a dialog. Each queued answer is used once, in order.
void setNextFiles(const QStringList &files);
// Tests: drops queued answers. Returns how many dialogs were opened since the last call.
int takeOpenCount();

} // namespace FileDialogs
