#pragma once
// What the application checks read in an RTU's answer: whether its segments let it be
// judged, the first rule a solicited response breaks, its events, and its points.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conform/CheckKit.h"
#include "conform/Session.h"

constexpr std::uint8_t kRead = 0x01;
constexpr std::uint8_t kResponse = 0x81;
constexpr std::uint8_t kIin2NoFunction = 0x01, kIin2ObjectUnknown = 0x02, kIin2Parameter = 0x04;

// An application rule cannot be judged over segments that break the transport's: the
// check is incomplete, and the transport's check says why.
std::optional<CheckResult> TransportBroken(const CheckSpan& span, const CConformSession::Answer& answer);

// The first rule a solicited response to the request with this sequence number breaks, the
// transport's left to its own check; empty when none.
std::string ResponseFault(const CConformSession::Answer& answer, std::uint8_t bySeq, int nAnswerMs);

// A request answered by a response that the RTU did not refuse with one of the IIN2 bits
// given (by default IIN2.0, 2.1 and 2.2).
struct Accepted {
    CConformSession::Answer answer;
    std::optional<CheckResult> verdict;  // set when the check ends here: segments broken, no fitting response, refused
    const std::vector<std::uint8_t>& Response() const { return answer.Fragments.front(); }  // when no verdict
};
constexpr std::uint8_t kIin2Refused = kIin2NoFunction | kIin2ObjectUnknown | kIin2Parameter;
Accepted AskAccepted(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& body,
                     bool bConfirm = true, std::uint8_t byRefused = kIin2Refused);

// A read of the events of classes 1, 2 and 3.
std::vector<std::uint8_t> ReadEvents(std::uint8_t bySeq);

// The events of a response, each as the decoder words it: its group, point, value and
// time. An event sent again may come in another variation (2.2 then 2.3 after a common time
// of occurrence), so the variation does not name it.
std::set<std::string> Events(const CConformSession::Answer& answer);

// A point of a response: its object's group and variation and its index.
struct AnsweredPoint {
    int nGroup;
    int nVariation;
    int nIndex;
    bool operator==(const AnsweredPoint&) const = default;
};
// Every point of the response's fragments, in order.
std::vector<AnsweredPoint> Points(const CConformSession::Answer& answer);
