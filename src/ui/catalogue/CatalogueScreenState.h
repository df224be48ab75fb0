#pragma once

#include <QObject>
#include <QString>

class TextEditingController;

// What a catalogue screen keeps for as long as its creator keeps the screen:
// the text holder of its dialogs' name field (replaced when an edit dialog
// opens) and the tab last tapped. The settings menu holds one per entry and
// hands it to every showing of that entry, so leaving a screen and opening
// it again from the same menu finds both as they were.
class CatalogueScreenState final : public QObject
{
    Q_OBJECT
public:
    explicit CatalogueScreenState(QObject *parent = nullptr);

    TextEditingController *nameController() const { return m_nameController; }
    // A new holder starting with `text` takes the old one's place; the old one goes.
    TextEditingController *replaceNameController(const QString &text);

    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }

private:
    TextEditingController *m_nameController;
    int m_tabIndex = 0;
};
