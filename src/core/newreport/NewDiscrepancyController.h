#pragma once

#include "core/newreport/MyImage.h"
#include "core/newreport/UserModel.h"
#include "core/outbox/ReportDraft.h"
#include "core/registry/Controller.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The draft of a new nonconformity report apart from its typed texts: the
// choice lists with the current choice of each, the persons the report
// concerns and the attached pictures. Every operation ends with `update`.
// Nothing here talks to the server; pictures are held by path only.
//
// The lists are built in until the organisation's own are handed in
// (signed in through the server): the workers as the persons, the section
// catalogue as "Bölmə" with the under-sections of each as its "Sahə", and
// the signed-in person as the initiator.
class NewDiscrepancyController final : public Controller
{
    Q_OBJECT
public:
    NewDiscrepancyController();
    ~NewDiscrepancyController() override;
    Q_DISABLE_COPY_MOVE(NewDiscrepancyController)

    // The built-in lists (a new list on every call).
    static QList<UserRef> builtInUsers();
    static QStringList builtInFindingTypes();
    static QStringList builtInRaisedList();
    static QStringList builtInSectionList();
    static QStringList initialAreaList();
    // The areas of a section as chosen with it (empty for an unknown section).
    static QStringList areasOf(const QString &section);

    const QList<UserRef> &selectedUsers() const { return _selectedUsers; }
    const QList<UserRef> &filteredUsers() const { return _filteredUsers; }
    const QList<UserRef> &allUsers() const { return _allUsers; }
    const QList<MyImage> &images() const { return _images; }
    const QStringList &findingTypes() const { return _findingTypes; }
    QString findingValue() const { return _findingValue; }
    const QStringList &rootOptions() const { return _rootOptions; }
    QString rootValue() const { return _rootValue; }
    QString raisedValue() const { return _raisedValue; }
    const QStringList &raisedList() const { return _raisedList; }
    QString sectionValue() const { return _sectionValue; }
    const QStringList &sectionList() const { return _sectionList; }
    QString areaValue() const { return _areaValue; }
    const QStringList &areaList() const { return _areaList; }

    void setSection(const QString &value);
    void setArea(const QString &value);
    void setRaised(const QString &value);
    void onClickRadioButtonFinding(const QString &value);
    void onClickRadioButtonRoot(const QString &value);

    // Attaches the files the user picked, each as one picture at the end, in
    // the order given; an empty list means the picker was cancelled and
    // attaches nothing. The form redraws in both cases.
    void uploadImage(const QStringList &chosenPaths);
    // Removes the picture at `index` (0-based); the others keep their order.
    void deleteImage(int index);

    // Offers the persons of the pool whose name contains the keyword, without
    // regard to case; the whole pool when the keyword is empty.
    void runFilter(const QString &enteredKeyword = QString());
    // Chooses that person record: it leaves the pool and the offered list.
    void addUser(const UserRef &person);
    // Unchooses that person record: it goes back to the end of the pool.
    void deleteUser(const UserRef &person);

    // The draft as it stands, with the form's three typed texts, under the
    // draft's idempotency key.
    ReportDraft snapshot(const QString &title, const QString &description, const QString &standard) const;
    // Puts a saved draft back: choices, persons (the first unchosen record of
    // each name) and pictures, and takes over its key.
    void restore(const ReportDraft &draft);
    // Starts a new draft: every choice, person and picture as at the start,
    // and a new key.
    void clearDraft();
    QString draftKey() const { return _draft.idempotencyKey; }
    // The built-in initiator ("Aşkralayan/Initiator").
    static QString initiator() { return QStringLiteral("Rovan Dalbeyov"); }
    // The initiator the form shows: the signed-in person once handed in.
    QString initiatorName() const { return _initiator.isEmpty() ? initiator() : _initiator; }

    // The organisation's lists. `people` replaces the pool: a chosen person
    // stays chosen when the new list has the same worker (or else is
    // dropped), the others are offered in the list's order.
    void setInitiator(const QString &name);
    void setPeople(const QList<UserRef> &people);
    // The sections in order, each with its areas (and the ids of both, for
    // the filing). The chosen section stays when it is still offered; else
    // the first one is chosen with its first area.
    struct Place
    {
        QString name;
        QString id;
        QList<Place> areas; // a section's under-sections
    };
    void setPlaces(const QList<Place> &sections);
    bool hasOrganisation() const { return _organisation; }
    // The ids behind the chosen section and area (empty with the built-in lists).
    QString sectionId() const;
    QString areaId() const;

private:
    void printSelected() const;
    void resetChoices();
    QStringList areasFor(const QString &section) const;

    QList<UserRef> _selectedUsers;
    QList<UserRef> _filteredUsers;
    QList<UserRef> _allUsers;
    QList<MyImage> _images;
    QStringList _findingTypes;
    QString _findingValue;
    QStringList _rootOptions;
    QString _rootValue;
    QString _raisedValue;
    QStringList _raisedList;
    QString _sectionValue;
    QStringList _sectionList;
    QString _areaValue;
    QStringList _areaList;
    ReportDraft _draft; // only its key and creation time are used here
    QString _initiator;
    bool _organisation = false;
    bool _orgPeople = false; // the persons are the organisation's workers
    QList<Place> _places;
};
