#pragma once

#include <QString>

// The filler texts of the sample report on the detail page.
namespace PlaceholderTexts {
QString textA(); // 600 characters
QString textB(); // 4,421 characters, fifteen lines
} // namespace PlaceholderTexts
