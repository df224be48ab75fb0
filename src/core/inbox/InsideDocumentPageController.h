#pragma once

#include "core/registry/Controller.h"

// Whether the header panel of the report detail page is open (yes at creation).
class InsideDocumentPageController final : public Controller
{
    Q_OBJECT
public:
    InsideDocumentPageController() = default;

    bool headerChek() const { return m_headerChek; }
    // Writes the current value ("true"/"false"), inverts it and notifies.
    void changeHeaderChek();

private:
    bool m_headerChek = true;
};
