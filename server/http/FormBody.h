#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A decoded application/x-www-form-urlencoded body ("+" is a space, %XX a byte).
class FormBody final
{
public:
    enum class Error { None, BadEncoding, DuplicateField };

    // Decodes the body. Values are kept as raw bytes; UTF-8 is checked by the caller.
    static FormBody parse(std::string_view body);

    Error error() const { return m_error; }
    // The field that was given twice (for DuplicateField).
    const std::string &errorField() const { return m_errorField; }

    // The value of the field, or nothing when the body does not carry it.
    // A field written as its name alone has the empty value.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> m_fields;
    Error m_error = Error::None;
    std::string m_errorField;
};

// True when the Content-Type is `mediaType` (lower case) with UTF-8 or no
// charset. Sets `wrongCharset` when the media type fits but the charset does not.
bool isMediaTypeInUtf8(std::string_view contentType, std::string_view mediaType, bool *wrongCharset = nullptr);

// True when the Content-Type names the form encoding with UTF-8 (or no charset).
// Sets `wrongCharset` when the media type fits but the charset does not.
bool isFormContentType(std::string_view contentType, bool *wrongCharset = nullptr);
