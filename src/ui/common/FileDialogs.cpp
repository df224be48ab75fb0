#include "ui/common/FileDialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QQueue>
#include <QTimer>

namespace {
QQueue<QStringList> &queued()
{
    static QQueue<QStringList> q;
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
    ++openCount();
    if (!queued().isEmpty()) {
        const QStringList files = queued().dequeue();
        QTimer::singleShot(0, context, [files, done = std::move(done)] { done(files); });
        return;
    }
    auto *dialog = new QFileDialog(parent, QStringLiteral("Rəsim seçin"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(imageFilter());
    dialog->setWindowModality(Qt::WindowModal);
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

void FileDialogs::setNextFiles(const QStringList &files)
{
    queued().enqueue(files);
}

int FileDialogs::takeOpenCount()
{
    queued().clear();
    const int n = openCount();
    openCount() = 0;
    return n;
}
