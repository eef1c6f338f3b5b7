/*
 * Parses a list of point numbers such as "0-3, 7" into sorted, distinct numbers, and writes such a
 * list back with runs of consecutive numbers joined into ranges.
 */
#include "conform/PointList.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/Translate.h"

using lang::translate;

namespace {

// A number at text[at...]; false when there is none or it is above nMax.
bool TakeNumber(const std::string& text, std::size_t& at, int nMax, int& n)
{
    const std::size_t start = at;
    long long value = 0;
    // Stops as soon as the value passes nMax, so a long run of digits cannot overflow; with nMax
    // 100, "12345" stops at 123 and fails.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && value <= nMax)
        value = value * 10 + (text[at++] - '0');
    if (at == start || value > nMax)
        return false;
    n = static_cast<int>(value);
    return true;
}

void SkipSpaces(const std::string& text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
}

}  // namespace

bool ParsePointList(const std::string& text, int nMaxPoint, std::vector<int>& points, std::string& error)
{
    std::set<int> found;
    std::size_t at = 0;
    // Numbers and ranges may be separated by a comma or just spaces; empty text gives an empty
    // list and true.
    for (SkipSpaces(text, at); at < text.size();) {
        int nFrom = 0;
        if (!TakeNumber(text, at, nMaxPoint, nFrom)) {
            error = lang::Fill(translate("Conformance", "点号表 \"%1\" 有误: 第 %2 个字符处应为 0 到 %3 的点号"), text,
                               at + 1, nMaxPoint);
            return false;
        }
        int nTo = nFrom;
        SkipSpaces(text, at);
        if (at < text.size() && text[at] == '-') {
            ++at;
            SkipSpaces(text, at);
            if (!TakeNumber(text, at, nMaxPoint, nTo) || nTo < nFrom) {
                error = lang::Fill(translate("Conformance", "点号表 \"%1\" 有误: 第 %2 个字符处的范围不对"), text,
                                   at + 1);
                return false;
            }
        }
        // Insertion stops once the set passes the cap, so a range like 0-65535 fails without
        // filling the set; the set also drops duplicates and keeps the numbers sorted.
        for (int n = nFrom; n <= nTo && found.size() <= kMaxListedPoints; ++n)
            found.insert(n);
        if (found.size() > kMaxListedPoints) {
            error = lang::Fill(translate("Conformance", "点号表 \"%1\" 多于 %2 个点"), text, kMaxListedPoints);
            return false;
        }
        SkipSpaces(text, at);
        if (at < text.size() && text[at] == ',')
            ++at;
        SkipSpaces(text, at);
    }
    // points is replaced only on success.
    points.assign(found.begin(), found.end());
    return true;
}

std::string PointListText(const std::vector<int>& points)
{
    std::string text;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t j = i;
        // Expects points sorted ascending, as ParsePointList gives them; {1, 2, 3, 7} becomes
        // "1-3, 7".
        while (j + 1 < points.size() && points[j + 1] == points[j] + 1)
            ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(points[i]);
        if (j > i)
            text += "-" + std::to_string(points[j]);
        i = j + 1;
    }
    return text;
}
