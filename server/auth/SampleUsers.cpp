/*
 * Fills an empty user store with an administrator and an ordinary user, hashing the password anew
 * for each so that their salts differ; a store that already has users is left alone.
 */
#include "auth/SampleUsers.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "store/StoreError.h"

namespace SampleUsers {

int install(AuthStore &store, const std::string &password, std::int64_t nowMs)
{
    if (store.userCount() > 0)
        return 0;
    int added = 0;
    for (const auto &[mail, status] : { std::pair { kAdminMail, 1 }, std::pair { kUserMail, 0 } }) {
        const std::string digest = PasswordDigest::hash(password);
        if (digest.empty())
            throw StoreError("hashing the sample password failed");
        added += store.addUser(mail, digest, status, nowMs) ? 1 : 0;
    }
    return added;
}

} // namespace SampleUsers
