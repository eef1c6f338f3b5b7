#include "monitor/RequestText.h"

#include "decode/Application.h"
#include "monitor/OperatorNames.h"
#include "proto/AppNames.h"

std::string RequestText(std::span<const std::uint8_t> fragment)
{
    if (fragment.size() < 2)
        return "?";
    // A request carries no time the text would show, so the convention does not matter.
    const qdec::AppInfo app = qdec::DecodeApplication(fragment, qdec::TimeConvention::MonthRelative);
    std::string text = OperatorName(qdec::AppFunctionName(fragment[1]));
    // A request's counts ("12.1×1") say nothing to the operator.
    std::string summary = app.ObjectSummary;
    for (std::size_t at; (at = summary.find("×")) != std::string::npos;) {
        const std::size_t end = summary.find(' ', at);
        summary.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    const std::string objects = ObjectsText(summary);
    return objects.empty() ? text : text + " " + objects;
}
