/*
 * Feeds a line edit's completer from the workers held by WorkersController and maps a finished
 * name back to a worker's id. Both functions do nothing without a server session. The text is the
 * only link between them: attach() stores no id in the field, so workerIdOf() searches the list
 * again.
 */
#include "ui/common/WorkerCompleter.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/org/WorkersController.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace WorkerCompleter {

void attach(QLineEdit *edit)
{
    if (!edit || !ProjectNetworkManager::exists() || !ProjectNetworkManager::instance().session()->throughServer())
        return;
    auto &workers = Get::find<WorkersController>();
    // Owned by the field; as the context of the connection below, it also ends the refilling when
    // the field is deleted.
    auto *names = new QStringListModel(edit);
    const auto fill = [names, &workers] {
        QStringList list;
        list.reserve(workers.all().size());
        for (const WorkerRecord &w : workers.all())
            list.append(w.fullName());
        list.removeDuplicates();
        // Setting the list resets the model, so an unchanged list is left alone and an open popup
        // is not disturbed.
        if (names->stringList() != list)
            names->setStringList(list);
    };
    // Connected before read(), so that no update it leads to is missed; until then the field
    // offers what is already held.
    QObject::connect(&workers, &Controller::update, names, fill);
    fill();
    if (!workers.hasRead())
        workers.read();
    auto *completer = new QCompleter(names, edit);
    completer->setObjectName(QStringLiteral("workerCompleter"));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(completer);
    edit->setPlaceholderText(QStringLiteral("İşçinin adını yazın"));
}

QString workerIdOf(const QString &name)
{
    if (name.isEmpty() || !ProjectNetworkManager::exists()
        || !ProjectNetworkManager::instance().session()->throughServer())
        return {};
    // The comparison is case-sensitive, unlike the completer's: a name typed in other case yields
    // no id.
    for (const WorkerRecord &w : Get::find<WorkersController>().all())
        if (w.fullName() == name)
            return w.id;
    return {};
}

} // namespace WorkerCompleter
