// The draft and queued reports as the local database keeps them: JSON text
// that a crash, a disk fault or an edit by hand may have damaged. Whatever the
// bytes, reading gives either nothing or a draft that writes back to text
// reading as the same draft.
#include "core/outbox/ReportDraft.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto draft = ReportDraft::fromText(bytes);
    if (!draft)
        return 0;
    if (draft->idempotencyKey.isEmpty())
        std::abort();
    (void)draft->hasUserInput();
    const auto again = ReportDraft::fromText(draft->toText());
    if (!again || !(*again == *draft))
        std::abort();
    return 0;
}
