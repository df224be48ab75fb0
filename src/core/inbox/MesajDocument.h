#pragma once

#include <QByteArray>

// The report message document built into the program: a JSON array of the
// fourteen sample messages of the inbox.
namespace MesajDocument {
QByteArray builtIn();
}
