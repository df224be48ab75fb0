/*
 * Builds JSON by appending to a string, without a document tree. Record and error texts pass
 * through appendString(), which does the quoting and escaping.
 */
#include "http/JsonText.h"

namespace JsonText {

// Bytes from 0x20 up, other than the quote and backslash, are copied unchanged and not validated,
// so the caller must supply valid UTF-8.
void appendString(std::string &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : utf8) {
        // Where char is signed, UTF-8 bytes above 0x7F would be negative and pass the control
        // character test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void appendRecord(std::string &out, const CatalogueRecord &record)
{
    out += "{\"id\":\"";
    out += std::to_string(record.id);
    out += "\",\"name\":";
    appendString(out, record.name);
    out += ",\"status\":";
    appendString(out, record.status);
    out.push_back('}');
}

std::string record(const CatalogueRecord &r)
{
    std::string out;
    appendRecord(out, r);
    return out;
}

std::string recordArray(const std::vector<CatalogueRecord> &records)
{
    std::string out;
    // An estimate to save reallocations; longer records still fit.
    out.reserve(2 + records.size() * 64);
    out.push_back('[');
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i)
            out.push_back(',');
        appendRecord(out, records[i]);
    }
    out.push_back(']');
    return out;
}

std::string error(std::string_view sentence)
{
    std::string out = "{\"error\":";
    appendString(out, sentence);
    out.push_back('}');
    return out;
}

} // namespace JsonText
