#include "ui/catalogue/CatalogueScreenState.h"

#include "ui/common/TextEditingController.h"

CatalogueScreenState::CatalogueScreenState(QObject *parent)
    : QObject(parent)
    , m_nameController(new TextEditingController(this))
{
}

TextEditingController *CatalogueScreenState::replaceNameController(const QString &text)
{
    // Later, not now: a dialog that is closing may still read the old holder.
    m_nameController->deleteLater();
    m_nameController = new TextEditingController(text, this);
    return m_nameController;
}
