#pragma once
// printf into a string of whatever length the text needs, and CSV fields.
#include <cstdio>
#include <string>

namespace qdec {

template <class... Args>
std::string Format(const char* pszFormat, Args... args)
{
    char text[160];
    const int n = std::snprintf(text, sizeof text, pszFormat, args...);
    if (n < 0)
        return {};
    if (n < static_cast<int>(sizeof text))
        return std::string(text, static_cast<std::size_t>(n));
    std::string long_(static_cast<std::size_t>(n), '\0');
    std::snprintf(long_.data(), long_.size() + 1, pszFormat, args...);
    return long_;
}

// A CSV field: as it is, or quoted with its quotes doubled when it holds a comma, a quote or
// a line end.
inline std::string CsvField(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char ch : field) {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace qdec
