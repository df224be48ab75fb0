/*
 * Holds the choices of a report form and moves person records between a pool and a chosen list. A
 * record is in either _allUsers or _selectedUsers, while _filteredUsers is a selection that
 * runFilter() copies from the pool. snapshot() copies the state out into a ReportDraft; restore()
 * and clearDraft() both begin with resetChoices(), so nothing of the former draft remains.
 * Operations that change the form emit update() once, after their last change, so that listeners
 * see a finished state.
 */
#include "core/newreport/NewDiscrepancyController.h"

#include "core/log/Console.h"

#include <algorithm>

namespace {
bool containsRecord(const QList<UserRef> &list, const UserRef &person)
{
    return std::find(list.cbegin(), list.cend(), person) != list.cend();
}

// Removes exactly that record (by identity), not every record of the same name.
void removeRecord(QList<UserRef> &list, const UserRef &person)
{
    const auto it = std::find(list.begin(), list.end(), person);
    if (it != list.end())
        list.erase(it);
}
} // namespace

// The starting choices here are repeated in resetChoices() and must be changed in both places. The
// offered list starts empty and is filled by the first runFilter().
NewDiscrepancyController::NewDiscrepancyController()
    : _allUsers(builtInUsers())
    , _findingTypes(builtInFindingTypes())
    , _findingValue(QStringLiteral("UYĞUNSUZLUQ"))
    , _rootOptions { QStringLiteral("Bəli"), QStringLiteral("Xeyir") }
    , _rootValue(QStringLiteral("Xeyir"))
    , _raisedValue(QStringLiteral("Daxili şöbə"))
    , _raisedList(builtInRaisedList())
    , _sectionValue(QStringLiteral("KEYFIYYƏT"))
    , _sectionList(builtInSectionList())
    , _areaValue(QStringLiteral("1 ULTRASON"))
    , _areaList(initialAreaList())
    , _draft(ReportDraft::create())
{ }

NewDiscrepancyController::~NewDiscrepancyController() = default;

QList<UserRef> NewDiscrepancyController::builtInUsers()
{
    QStringList names { QStringLiteral("Rovan Dalbeyov"), QStringLiteral("Tagir Mesdanov"),
        QStringLiteral("Semir Torqalov") };
    const QStringList block { QStringLiteral("Orkan Tesmirov"), QStringLiteral("Aqil Vemsurov"),
        QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov"),
        QStringLiteral("Nidar Kelbinov"), QStringLiteral("Zoverav rerireraz") };
    // Three single names plus four rounds of seven make 31 entries. Each gets a record of its own
    // below, so persons with equal names can be chosen separately.
    for (int i = 0; i < 4; ++i)
        names += block;
    QList<UserRef> users;
    users.reserve(names.size());
    for (const QString &name : std::as_const(names))
        users.append(std::make_shared<const UserModel>(UserModel { name }));
    return users;
}

QStringList NewDiscrepancyController::builtInFindingTypes()
{
    return { QStringLiteral("UYĞUNSUZLUQ"), QStringLiteral("POTENSİYAL UYĞ./ RİSK"), QStringLiteral("MÜŞAHİDƏ"),
        QStringLiteral("ÇOX ƏHƏMİYYƏTLİ"), QStringLiteral("AZ ƏHƏMİYYƏTLİ") };
}

QStringList NewDiscrepancyController::builtInRaisedList()
{
    return { QStringLiteral("Daxili şöbə"), QStringLiteral("Subpodratçı"), QStringLiteral("Podratçı"),
        QStringLiteral("Tədarükçü") };
}

QStringList NewDiscrepancyController::builtInSectionList()
{
    return { QStringLiteral("KEYFIYYƏT"), QStringLiteral("SİPRAL"), QStringLiteral("PORTAL"),
        QStringLiteral("KAPLAMA/\nQUMALAMA") };
}

QStringList NewDiscrepancyController::initialAreaList()
{
    return { QStringLiteral("1 ULTRASON"), QStringLiteral("2 ULTRASON"), QStringLiteral("3 ULTRASON"),
        QStringLiteral("1 İLK GÖZ"), QStringLiteral("2 İLK GÖZ"), QStringLiteral("3 İLK GÖZ"),
        QStringLiteral("RENTGEN") };
}

QStringList NewDiscrepancyController::areasOf(const QString &section)
{
    // These areas match initialAreaList() except for the last entry, a difference restore() has to
    // deal with.
    if (section == QStringLiteral("KEYFIYYƏT"))
        return { QStringLiteral("1 ULTRASON"), QStringLiteral("2 ULTRASON"), QStringLiteral("3 ULTRASON"),
            QStringLiteral("1 İLK GÖZ"), QStringLiteral("2 İLK GÖZ"), QStringLiteral("3 İLK GÖZ"),
            QStringLiteral("RENTGEN/RENTGEN") };
    if (section == QStringLiteral("SİPRAL"))
        return { QStringLiteral("1s"), QStringLiteral("2s"), QStringLiteral("3s"), QStringLiteral("4s") };
    if (section == QStringLiteral("PORTAL"))
        return { QStringLiteral("1p"), QStringLiteral("2p"), QStringLiteral("3p"), QStringLiteral("4p") };
    // Sections are matched by their exact text, line break included, so this must stay equal to
    // the entry in builtInSectionList().
    if (section == QStringLiteral("KAPLAMA/\nQUMALAMA"))
        return { QStringLiteral("1k"), QStringLiteral("2k"), QStringLiteral("3k"), QStringLiteral("4k") };
    return {};
}

void NewDiscrepancyController::setSection(const QString &value)
{
    _areaList.clear();
    _sectionValue = value;
    const QStringList areas = areasOf(value);
    // A known section also selects its first area, so "PORTAL" sets "1p"; for an unknown one the
    // list stays empty, and first() must not be called on it.
    if (!areas.isEmpty()) {
        _areaList = areas;
        _areaValue = areas.first();
    }
    Q_EMIT update();
}

void NewDiscrepancyController::setArea(const QString &value)
{
    _areaValue = value;
    Q_EMIT update();
}

void NewDiscrepancyController::setRaised(const QString &value)
{
    _raisedValue = value;
    Q_EMIT update();
}

void NewDiscrepancyController::onClickRadioButtonFinding(const QString &value)
{
    _findingValue = value;
    Q_EMIT update();
}

void NewDiscrepancyController::onClickRadioButtonRoot(const QString &value)
{
    _rootValue = value;
    Q_EMIT update();
}

void NewDiscrepancyController::uploadImage(const QStringList &chosenPaths)
{
    for (const QString &path : chosenPaths)
        _images.append(MyImage { path });
    Q_EMIT update();
}

void NewDiscrepancyController::deleteImage(int index)
{
    // A position outside the list, such as 2 with two pictures, removes nothing and is only
    // logged; the form is still told to redraw.
    if (index >= 0 && index < _images.size())
        _images.removeAt(index);
    else
        qCWarning(lcApp) << "deleteImage: no picture at position" << index << "of" << _images.size();
    Q_EMIT update();
}

void NewDiscrepancyController::runFilter(const QString &enteredKeyword)
{
    if (enteredKeyword.isEmpty()) {
        _filteredUsers = _allUsers;
    } else {
        // Both sides are lowered, so case does not matter. toLower() ignores the user's locale:
        // 'I' becomes 'i', not the dotless 'ı' of Azerbaijani.
        const QString keyword = enteredKeyword.toLower();
        _filteredUsers.clear();
        for (const UserRef &user : std::as_const(_allUsers))
            if (user->name.toLower().contains(keyword))
                _filteredUsers.append(user);
    }
    Q_EMIT update();
}

void NewDiscrepancyController::addUser(const UserRef &person)
{
    // A record is chosen once: a second add of the same record (a double
    // click on a list being closed) must not give it two chips.
    if (person && !containsRecord(_selectedUsers, person)) {
        _selectedUsers.append(person);
        removeRecord(_allUsers, person);
        // The offered list is a separate copy of pool entries, so the record has to be taken out
        // of it as well.
        removeRecord(_filteredUsers, person);
    }
    printSelected();
    Q_EMIT update();
}

void NewDiscrepancyController::deleteUser(const UserRef &person)
{
    // Only a chosen record goes back to the pool, so the pool never holds a record twice.
    if (person && containsRecord(_selectedUsers, person)) {
        removeRecord(_selectedUsers, person);
        // The record returns to the pool only; the offered list shows it after the next
        // runFilter().
        _allUsers.append(person);
    }
    printSelected();
    Q_EMIT update();
}

ReportDraft NewDiscrepancyController::snapshot(
    const QString &title, const QString &description, const QString &standard) const
{
    ReportDraft d;
    // Key and creation time come from the kept draft, so repeated snapshots of one draft carry the
    // same key whatever was changed in between.
    d.idempotencyKey = _draft.idempotencyKey;
    d.createdAtMs = _draft.createdAtMs;
    d.initiator = initiator();
    d.title = title;
    d.description = description;
    d.standard = standard;
    // Persons are saved by name, not by record. Two chosen records with the same name are written
    // twice, which lets restore() choose two again.
    for (const UserRef &user : _selectedUsers)
        d.persons.append(user->name);
    d.raised = _raisedValue;
    d.section = _sectionValue;
    d.area = _areaValue;
    d.finding = _findingValue;
    d.root = _rootValue;
    for (const MyImage &image : _images)
        d.photoPaths.append(image.path);
    return d;
}

void NewDiscrepancyController::resetChoices()
{
    // The chosen records must return to the pool before the list is cleared, or they would be lost
    // to later choices. They join at the end, so the pool's order can differ from the initial one.
    // No update() is sent from here; the callers do that when they are done.
    for (const UserRef &user : std::as_const(_selectedUsers))
        _allUsers.append(user);
    _selectedUsers.clear();
    _filteredUsers.clear();
    _images.clear();
    _findingValue = QStringLiteral("UYĞUNSUZLUQ");
    _rootValue = QStringLiteral("Xeyir");
    _raisedValue = QStringLiteral("Daxili şöbə");
    _sectionValue = QStringLiteral("KEYFIYYƏT");
    _areaValue = QStringLiteral("1 ULTRASON");
    _areaList = initialAreaList();
}

void NewDiscrepancyController::restore(const ReportDraft &draft)
{
    // Comes first so that persons chosen until now are back in the pool and can be found by name
    // below, and so that _areaList is the initial list when the saved area is compared with it.
    resetChoices();
    _draft = draft;
    _findingValue = draft.finding;
    _rootValue = draft.root;
    _raisedValue = draft.raised;
    _sectionValue = draft.section;
    // For the first section, a saved "RENTGEN" is only in the initial list, which therefore stays,
    // while "RENTGEN/RENTGEN" brings in the section's own list. An area found in neither also gets
    // the section's list, and an unknown section keeps the initial one.
    const QStringList areas = areasOf(draft.section);
    // The first area list of the form differs from the one a section choice
    // builds ("RENTGEN"): keep whichever offers the saved area.
    if (!areas.isEmpty() && (areas.contains(draft.area) || !_areaList.contains(draft.area)))
        _areaList = areas;
    _areaValue = draft.area;
    for (const QString &name : draft.persons) {
        // Each match leaves the pool before the next search, so a name saved twice picks two
        // different records.
        const auto it
            = std::find_if(_allUsers.cbegin(), _allUsers.cend(), [&name](const UserRef &u) { return u->name == name; });
        if (it == _allUsers.cend())
            continue; // a person no longer offered is not invented
        // A copy is needed, not a reference: removing the record from the pool below invalidates
        // the place the iterator points to.
        const UserRef person = *it;
        _selectedUsers.append(person);
        removeRecord(_allUsers, person);
    }
    for (const QString &path : draft.photoPaths)
        _images.append(MyImage { path });
    Q_EMIT update();
}

void NewDiscrepancyController::clearDraft()
{
    resetChoices();
    // A new key and creation time set the next report apart from the one just finished.
    _draft = ReportDraft::create();
    Q_EMIT update();
}

void NewDiscrepancyController::printSelected() const
{
    // Writes the whole chosen list, one line per person in the order of choice, after every add or
    // delete, even one that changed nothing.
    for (const UserRef &user : _selectedUsers)
        Console::line(user->name);
}
