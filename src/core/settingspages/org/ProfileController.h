#pragma once

#include "core/network/Loading.h"
#include "core/registry/Controller.h"
#include "core/settingspages/org/OrgListController.h"
#include "core/settingspages/org/OrgRecords.h"

class HttpClient;

// The signed-in person (GET {base}/me): shown on "Profil", which saves the
// telephone and mail (PATCH {base}/me) and a new password given with the
// current one (POST {base}/me/password).
class ProfileController final : public Controller
{
    Q_OBJECT
public:
    using Done = OrgListControllerBase::Done;

    explicit ProfileController(HttpClient &client);

    Loading loading() const { return m_loading; }
    const ProfileRecord &profile() const { return m_profile; }
    int readsInFlight() const { return m_readsInFlight; }

    void read();
    void saveContact(const QString &phone, const QString &mail, const QObject *context, Done done);
    void changePassword(const QString &current, const QString &next, const QObject *context, Done done);

    // Applies a body as the answer to a read (the screens gallery).
    bool applyAnswer(const QJsonObject &body);

private:
    HttpClient *m_client;
    Loading m_loading = Loading::LOADING;
    ProfileRecord m_profile;
    int m_readsInFlight = 0;
};
