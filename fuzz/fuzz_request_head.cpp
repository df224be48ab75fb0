// The connection front's reading of request heads: where a head ends, how its
// body is framed, and the head handed on without its Range headers.
#include "http/RequestHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool hasRangeHeader(std::string_view head)
{
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        std::string_view name = head.substr(at, head.find(':', at) - at);
        if (name.size() == 5 || name.size() == 8) {
            std::string lower(name);
            for (char &c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            if (lower == "range" || lower == "if-range")
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t end = RequestHead::findEnd(input);
    if (end == std::string_view::npos)
        return 0;
    if (end > input.size() || input.substr(end - 4, 4) != "\r\n\r\n")
        std::abort(); // a head ends with its empty line
    const RequestHead head = RequestHead::scan(input.substr(0, end));
    if (head.refusal != 0)
        return 0;
    if (head.chunked && head.contentLength != -1)
        std::abort(); // both framings at once must be refused
    if (head.contentLength < -1 || head.head.size() > end)
        std::abort();
    if (hasRangeHeader(head.head))
        std::abort(); // Range never reaches the parser
    if (RequestHead::findEnd(head.head) != head.head.size())
        std::abort(); // the rewritten head is still one whole head
    return 0;
}
