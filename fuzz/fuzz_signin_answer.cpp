// The client's reading of the server's sign-in answer. Whatever the body, the
// answer is Found only with a token fit for an HTTP header and an address,
// and anything else is Unreachable.
#include "core/signin/SignInAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const SignInAnswer answer = SignInAnswer::fromLoginBody(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (answer.kind == SignInAnswer::Kind::Found) {
        if (answer.token.isEmpty() || answer.token.size() > 1024)
            std::abort();
        for (const QChar c : answer.token)
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
                std::abort();
    } else if (answer.kind != SignInAnswer::Kind::Unreachable || !answer.token.isEmpty()) {
        std::abort();
    }
    return 0;
}
