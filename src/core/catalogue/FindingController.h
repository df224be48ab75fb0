#pragma once

#include "core/catalogue/FindingModel.h"
#include "core/registry/Controller.h"

class HttpClient;

// The findings catalogue: it has no screen and no operations. When built it
// takes the shared server connection and holds nothing that is used.
class FindingController final : public Controller
{
    Q_OBJECT
public:
    FindingController();
    HttpClient *client() const { return m_client; }

private:
    HttpClient *m_client;
};
