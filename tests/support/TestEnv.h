#pragma once

#include <QString>
#include <QTemporaryDir>

// Isolation for one test binary: test-mode standard paths, a temporary
// settings file, a private XDG_RUNTIME_DIR and a fresh controller registry.
class TestEnv final
{
public:
    TestEnv();
    ~TestEnv();

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Empties the registry, the server connection and the local drafts and
    // outbox, then registers the application's factories again (as main does).
    static void freshRegistry();

private:
    QTemporaryDir m_dir;
};

namespace TestUtil {
// Path to a file under the source tree.
QString sourcePath(const QString &relative);
} // namespace TestUtil
