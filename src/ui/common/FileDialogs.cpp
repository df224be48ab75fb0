/*
 * Shows window-modal file pickers and hands the answer to a callback without blocking the caller.
 * Both pickers count the request, then look in their own queue: a waiting answer is delivered from
 * the event loop, otherwise a self-deleting QFileDialog opens. The queues and the counter are
 * process-wide statics without locking, so calls belong on the GUI thread.
 */
#include "ui/common/FileDialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QQueue>
#include <QRegularExpression>
#include <QTimer>

namespace {
QQueue<QStringList> &queued()
{
    static QQueue<QStringList> q;
    return q;
}
QQueue<QString> &queuedSaves()
{
    static QQueue<QString> q;
    return q;
}
int &openCount()
{
    static int n = 0;
    return n;
}
} // namespace

QString FileDialogs::imageFilter()
{
    return QStringLiteral("Rəsimlər (*.jpg *.png *.jpeg)");
}

void FileDialogs::openImages(QWidget *parent, QObject *context, std::function<void(const QStringList &)> done)
{
    // Requests answered from the queue are counted as well.
    ++openCount();
    if (!queued().isEmpty()) {
        const QStringList files = queued().dequeue();
        // The zero timer keeps the callback asynchronous, as with a real dialog, and ties it to
        // `context`, whose destruction cancels the call.
        QTimer::singleShot(0, context, [files, done = std::move(done)] { done(files); });
        return;
    }
    auto *dialog = new QFileDialog(parent, QStringLiteral("Rəsim seçin"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(imageFilter());
    dialog->setWindowModality(Qt::WindowModal);
    // Shared by both handlers. finished comes after a choice as well as after a cancel, so the
    // empty answer goes out only if filesSelected hasn't set the flag before.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, context, [done, answered](const QStringList &files) {
        *answered = true;
        done(files);
    });
    QObject::connect(dialog, &QFileDialog::finished, context, [done, answered](int) {
        if (!*answered) {
            *answered = true;
            done({});
        }
    });
    dialog->open();
}

void FileDialogs::saveFile(QWidget *parent, QObject *context, const QString &title, const QString &suggested,
    const QStringList &filters, std::function<void(const QString &)> done)
{
    ++openCount();
    if (!queuedSaves().isEmpty()) {
        const QString path = queuedSaves().dequeue();
        QTimer::singleShot(0, context, [path, done = std::move(done)] { done(path); });
        return;
    }
    auto *dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(filters);
    // The chosen filter's extension goes on a name typed without one.
    const auto suffixOf = [](const QString &filter) {
        // Takes the first extension only: "Rəsimlər (*.jpg *.png)" gives "jpg", while a filter
        // such as "(*)" gives an empty suffix.
        const auto m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    // filterSelected reports only later choices, so the first filter's suffix is set here;
    // value(0) is an empty string when the list is empty.
    dialog->setDefaultSuffix(suffixOf(filters.value(0)));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
        [dialog, suffixOf](const QString &filter) { dialog->setDefaultSuffix(suffixOf(filter)); });
    dialog->selectFile(suggested);
    dialog->setWindowModality(Qt::WindowModal);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, context, [done, answered](const QString &file) {
        *answered = true;
        done(file);
    });
    QObject::connect(dialog, &QFileDialog::finished, context, [done, answered](int) {
        if (!*answered) {
            *answered = true;
            done({});
        }
    });
    dialog->open();
}

void FileDialogs::setNextSaveFile(const QString &path)
{
    queuedSaves().enqueue(path);
}

void FileDialogs::setNextFiles(const QStringList &files)
{
    queued().enqueue(files);
}

int FileDialogs::takeOpenCount()
{
    // Leftover answers must go, or they would answer a later request.
    queued().clear();
    queuedSaves().clear();
    const int n = openCount();
    openCount() = 0;
    return n;
}
