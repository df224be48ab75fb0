#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A device that takes `capacity` bytes and then fails every write, as a full
// disk or a share that went away part way through would. The write that
// reaches the capacity falls short.
class FailAfterDevice final : public QIODevice
{
public:
    explicit FailAfterDevice(qint64 capacity)
        : m_capacity(capacity)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray received;
    int refused = 0; // writes it failed

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 room = m_capacity - received.size();
        if (room <= 0) {
            ++refused;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 taken = qMin(room, length);
        received.append(data, taken);
        return taken;
    }

private:
    qint64 m_capacity;
};
