/*
 * Holds the form's state as plain lists and current values, and converts it to and from a
 * ReportDraft. A person record sits either in the pool or among the chosen, and the offered list
 * is a filtered view of the pool; choosing, unchoosing and resetting move records between them.
 * Sections and areas come from the built-in tables until setPlaces() switches to the
 * organisation's, and areasFor() hides that difference from the other methods. snapshot() reads
 * the state out under the key of _draft, while restore() first resets everything and then applies
 * the saved values.
 */
#include "core/newreport/NewDiscrepancyController.h"

#include "core/log/Console.h"
#include "core/settingspages/org/OrgRecords.h"

#include <algorithm>

namespace {
// Compares the shared pointers, not the names, so two persons with the same name count as
// different records.
bool containsRecord(const QList<UserRef> &list, const UserRef &person)
{
    return std::find(list.cbegin(), list.cend(), person) != list.cend();
}

// Removes exactly that record (by identity), not every record of the same name.
void removeRecord(QList<UserRef> &list, const UserRef &person)
{
    // A record that is absent changes nothing; addUser() relies on this, since a chosen person
    // need not be in the offered list.
    const auto it = std::find(list.begin(), list.end(), person);
    if (it != list.end())
        list.erase(it);
}
} // namespace

// The offered list starts empty although the pool is full; runFilter() or setPeople() fills it.
// The default values must be entries of their lists, and resetChoices() repeats them, so change
// both together.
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
    // Four rounds of the 7 names after the first 3 give 31 entries. Repeated names are intended to
    // stay separate: each entry gets its own record below, and records are told apart by pointer.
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

// Differs from areasOf() for the same section in its last entry, "RENTGEN" here against
// "RENTGEN/RENTGEN" there; restore() has to cope with both.
QStringList NewDiscrepancyController::initialAreaList()
{
    return { QStringLiteral("1 ULTRASON"), QStringLiteral("2 ULTRASON"), QStringLiteral("3 ULTRASON"),
        QStringLiteral("1 İLK GÖZ"), QStringLiteral("2 İLK GÖZ"), QStringLiteral("3 İLK GÖZ"),
        QStringLiteral("RENTGEN") };
}

// The section must match exactly, including the line break inside "KAPLAMA/\nQUMALAMA", so these
// texts have to stay equal to those of builtInSectionList().
QStringList NewDiscrepancyController::areasOf(const QString &section)
{
    if (section == QStringLiteral("KEYFIYYƏT"))
        return { QStringLiteral("1 ULTRASON"), QStringLiteral("2 ULTRASON"), QStringLiteral("3 ULTRASON"),
            QStringLiteral("1 İLK GÖZ"), QStringLiteral("2 İLK GÖZ"), QStringLiteral("3 İLK GÖZ"),
            QStringLiteral("RENTGEN/RENTGEN") };
    if (section == QStringLiteral("SİPRAL"))
        return { QStringLiteral("1s"), QStringLiteral("2s"), QStringLiteral("3s"), QStringLiteral("4s") };
    if (section == QStringLiteral("PORTAL"))
        return { QStringLiteral("1p"), QStringLiteral("2p"), QStringLiteral("3p"), QStringLiteral("4p") };
    if (section == QStringLiteral("KAPLAMA/\nQUMALAMA"))
        return { QStringLiteral("1k"), QStringLiteral("2k"), QStringLiteral("3k"), QStringLiteral("4k") };
    return {};
}

QStringList NewDiscrepancyController::areasFor(const QString &section) const
{
    // Once the organisation's sections are in, the built-in table is no longer consulted, not even
    // for a name that _places lacks; such a name yields an empty list.
    if (!_organisation)
        return areasOf(section);
    for (const Place &p : _places)
        if (p.name == section) {
            QStringList out;
            for (const Place &a : p.areas)
                out.append(a.name);
            return out;
        }
    return {};
}

void NewDiscrepancyController::setInitiator(const QString &name)
{
    // With an empty name, initiatorName() falls back to the built-in initiator.
    _initiator = name;
    Q_EMIT update();
}

void NewDiscrepancyController::setPeople(const QList<UserRef> &people)
{
    QList<UserRef> chosen;
    QList<UserRef> pool;
    for (const UserRef &person : people) {
        // The new list brings new record objects, so pointers cannot match and the worker id
        // decides. Built-in persons have an empty id and therefore match nobody: they are dropped
        // from the chosen when the organisation's workers arrive.
        const auto was = std::find_if(_selectedUsers.cbegin(), _selectedUsers.cend(),
            [&person](const UserRef &u) { return !u->workerId.isEmpty() && u->workerId == person->workerId; });
        // The record already held is kept instead of the new one, so its pointer stays the same
        // and the loop below can find it by identity.
        if (was != _selectedUsers.cend())
            chosen.append(*was);
        else
            pool.append(person);
    }
    // The chosen keep the order they were chosen in.
    QList<UserRef> kept;
    // Example: with workers 7 and 3 chosen in that order and a new list of 3, 5, 7, `chosen` is 3,
    // 7 and the pool is 5; walking the old selection restores the order 7, 3.
    for (const UserRef &u : std::as_const(_selectedUsers))
        if (containsRecord(chosen, u))
            kept.append(u);
    _selectedUsers = kept;
    _orgPeople = true;
    _allUsers = pool;
    // The whole new pool is offered, whatever keyword was entered before.
    _filteredUsers = pool;
    Q_EMIT update();
}

void NewDiscrepancyController::setPlaces(const QList<Place> &sections)
{
    // The flag and _places must be set before areasFor() is called below, or it would still answer
    // from the built-in table or the previous sections.
    _organisation = true;
    _places = sections;
    _sectionList.clear();
    for (const Place &p : sections)
        _sectionList.append(p.name);
    if (!_sectionList.contains(_sectionValue))
        _sectionValue = _sectionList.isEmpty() ? QString() : _sectionList.first();
    // The section is settled first because the areas depend on it. The chosen area survives by
    // name when the resulting list still has it; otherwise the first area is taken, or an empty
    // text when there is none.
    _areaList = areasFor(_sectionValue);
    if (!_areaList.contains(_areaValue))
        _areaValue = _areaList.isEmpty() ? QString() : _areaList.first();
    Q_EMIT update();
}

QString NewDiscrepancyController::sectionId() const
{
    // _places is empty until setPlaces() runs, so the built-in sections yield an empty id. The
    // lookup goes by name, and the first section of that name wins.
    for (const Place &p : _places)
        if (p.name == _sectionValue)
            return p.id;
    return {};
}

QString NewDiscrepancyController::areaId() const
{
    for (const Place &p : _places)
        if (p.name == _sectionValue)
            for (const Place &a : p.areas)
                if (a.name == _areaValue)
                    return a.id;
    return {};
}

void NewDiscrepancyController::setSection(const QString &value)
{
    _areaList.clear();
    _sectionValue = value;
    const QStringList areas = areasFor(value);
    // A section with areas moves the choice to its first one: "SİPRAL" offers "1s" to "4s" and
    // selects "1s", even if another area was chosen before.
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
    // With 3 pictures the valid positions are 0 to 2; -1 or 3 removes nothing and is logged.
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
        // The organisation's workers are searched as the server searches them
        // (Azerbaijani case folding: "İ" is "i", "I" is "ı"); the built-in
        // persons by the default Unicode rules.
        const auto fold = [this](const QString &text) { return _orgPeople ? OrgJson::fold(text) : text.toLower(); };
        // Keyword and names must pass through the same folding, or letters that differ only in
        // case would not match.
        const QString keyword = fold(enteredKeyword);
        _filteredUsers.clear();
        _filteredUsers.reserve(_allUsers.size());
        // Each search starts from the whole pool, not from the previous result, so shortening the
        // keyword brings persons back. The keyword may match anywhere in the name.
        for (const UserRef &user : std::as_const(_allUsers))
            if (fold(user->name).contains(keyword))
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
        // The offered list is left as it is; the person shows up there again after the next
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
    // Key and creation time come from _draft, so repeated snapshots of one draft share the same
    // key until clearDraft() or restore() replaces it.
    d.idempotencyKey = _draft.idempotencyKey;
    d.createdAtMs = _draft.createdAtMs;
    d.initiator = initiatorName();
    d.title = title;
    d.description = description;
    d.standard = standard;
    for (const UserRef &user : _selectedUsers) {
        d.persons.append(user->name);
        // Ids are added for every person or for none, so personIds is either empty or runs
        // parallel to persons; restore() pairs the two by index.
        if (_organisation)
            d.personIds.append(user->workerId);
    }
    d.sectionId = sectionId();
    d.areaId = areaId();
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
    // The chosen go back to the end of the pool before the selection is cleared, otherwise they
    // would be lost from both lists. No update is emitted here: the callers do that once their own
    // changes are complete.
    for (const UserRef &user : std::as_const(_selectedUsers))
        _allUsers.append(user);
    _selectedUsers.clear();
    _filteredUsers.clear();
    _images.clear();
    _findingValue = QStringLiteral("UYĞUNSUZLUQ");
    _rootValue = QStringLiteral("Xeyir");
    _raisedValue = QStringLiteral("Daxili şöbə");
    // The organisation's lists are kept across a reset; only the choices return to the first
    // section and its first area.
    if (_organisation) {
        _sectionValue = _sectionList.isEmpty() ? QString() : _sectionList.first();
        _areaList = areasFor(_sectionValue);
        _areaValue = _areaList.isEmpty() ? QString() : _areaList.first();
        return;
    }
    _sectionValue = QStringLiteral("KEYFIYYƏT");
    _areaValue = QStringLiteral("1 ULTRASON");
    _areaList = initialAreaList();
}

void NewDiscrepancyController::restore(const ReportDraft &draft)
{
    // Must come first: it returns the chosen persons to the pool, where the search below looks for
    // them, and sets the area list that the check below compares with.
    resetChoices();
    _draft = draft;
    _findingValue = draft.finding;
    _rootValue = draft.root;
    _raisedValue = draft.raised;
    _sectionValue = draft.section;
    // Example with the built-in lists: a saved "RENTGEN" under "KEYFIYYƏT" is missing from `areas`
    // but present in the list set by the reset, so that list stays. A saved "2s" under "SİPRAL" is
    // found in `areas`, which then replaces it.
    const QStringList areas = areasFor(draft.section);
    // The first area list of the form differs from the one a section choice
    // builds ("RENTGEN"): keep whichever offers the saved area.
    if (!areas.isEmpty() && (areas.contains(draft.area) || !_areaList.contains(draft.area)))
        _areaList = areas;
    _areaValue = draft.area;
    for (qsizetype i = 0; i < draft.persons.size(); ++i) {
        const QString &name = draft.persons.at(i);
        // value() gives an empty string past the end of the list, so a draft saved without ids is
        // matched by name.
        const QString workerId = draft.personIds.value(i);
        // The same worker when the draft knows which; else the first of that name.
        const auto it = std::find_if(_allUsers.cbegin(), _allUsers.cend(), [&name, &workerId](const UserRef &u) {
            return workerId.isEmpty() ? u->name == name : u->workerId == workerId;
        });
        if (it == _allUsers.cend())
            continue; // a person no longer offered is not invented
        // A copy, not a reference: removeRecord() erases the very element that `it` points to.
        // Taking the record out of the pool at once also makes a name that occurs twice in the
        // draft pick two different records.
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
    // The new key separates the next report from the one just finished or discarded.
    _draft = ReportDraft::create();
    Q_EMIT update();
}

void NewDiscrepancyController::printSelected() const
{
    for (const UserRef &user : _selectedUsers)
        Console::line(user->name);
}
