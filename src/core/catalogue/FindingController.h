#pragma once

#include "core/catalogue/FindingModel.h"
#include "core/registry/Controller.h"

class HttpClient;

// The findings catalogue: it has no screen and no operations. It is built
// with the server connection's client and holds nothing that is used.
class FindingController final : public Controller
{
    Q_OBJECT
public:
    explicit FindingController(HttpClient &client);
    HttpClient *client() const { return m_client; }

private:
    HttpClient *m_client;
};
