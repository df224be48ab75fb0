#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QIcon>

// Standard icons drawn from the bundled Material Icons font (Apache-2.0).
namespace Icons {

enum Glyph : char16_t {
    Envelope = 0xe158,
    EnvelopeCheck = 0xf18c,
    Hourglass = 0xea5c, // sand at the bottom
    Gavel = 0xe90e,
    Reply = 0xe15e,
    Check = 0xe5ca,
    NotesOff = 0xe92a,
    Gear = 0xe8b8,
    Alarm = 0xe855,
    Logout = 0xe9ba,
    Back = 0xe5c4,
    Menu = 0xe5d2,
    Search = 0xe8b6,
    Padlock = 0xe897,
    PersonCircle = 0xe853,
    Bin = 0xe872,
    Pencil = 0xe3c9,
    Plus = 0xe145,
    Close = 0xe5cd,
    Cancel = 0xe5c9,
    BrokenImage = 0xe3ad,
    Image = 0xe3f4,
    Timer = 0xe425,
    NoteAdd = 0xe89c, // a note with a plus sign
    BarChart = 0xe26b,
    Refresh = 0xe5d5,
    Event = 0xe878, // a calendar page
};

// Loads the icon font once (call after QApplication exists).
void ensureLoaded();
QFont font(int pixelSize);
QIcon icon(Glyph glyph, const QColor &color = QColor(0x21, 0x21, 0x21), int size = 48);
QString text(Glyph glyph);

} // namespace Icons
