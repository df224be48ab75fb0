// The server's form-body decoder and Content-Type check, with the text rules
// the catalogue applies to decoded values.
#include "catalogue/TextRules.h"
#include "http/FormBody.h"
#include "http/JsonText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // First line: a Content-Type; the rest: the body.
    const std::size_t newline = input.find('\n');
    const std::string_view contentType
        = newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? input : input.substr(newline + 1);

    bool wrongCharset = false;
    const bool isForm = isFormContentType(contentType, &wrongCharset);
    if (isForm && wrongCharset)
        std::abort(); // a form type with the wrong charset is not a form type

    const FormBody form = FormBody::parse(body);
    for (const char *field : { "id", "name", "status" }) {
        const auto value = form.value(field);
        if (!value)
            continue;
        if (TextRules::isValidUtf8(*value)) {
            (void)TextRules::nameProblem(*value);
            (void)TextRules::codePointCount(*value);
            std::string json;
            JsonText::appendString(json, *value);
        }
        (void)TextRules::parseId(*value);
    }
    return 0;
}
