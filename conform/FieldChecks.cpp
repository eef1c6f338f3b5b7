// Checks that need the field: the operator is asked to change an input at the RTU, and the
// check reads the events until the change comes or the time allowed has passed.
#include <algorithm>
#include <string>

#include "conform/Answers.h"
#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "core/Translate.h"

using lang::translate;

namespace {

constexpr int kPollMs = 2000;    // how often the events are read while the operator acts
constexpr int kDrainReads = 8;   // reads that empty the events waiting before the operator acts
constexpr int kBinaryEvent = 2;  // object group of a binary input change

std::vector<AnsweredPoint> ReadEventsNow(CConformSession& s, const CheckSpan& span, std::optional<CheckResult>& fault)
{
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer answer = s.Ask(ReadEvents(bySeq));
    if (auto broken = TransportBroken(span, answer))
        fault = broken;
    else if (const std::string why = ResponseFault(answer, bySeq, s.Abilities().nAnswerMs); !why.empty())
        fault = span.Judge(why);
    return fault ? std::vector<AnsweredPoint>{} : Points(answer);
}

// A binary input changed in the field is reported as an event of group 2 of that point.
CheckResult InputChangeEvent(CConformSession& s)
{
    const CheckSpan span(s);
    std::optional<CheckResult> fault;
    for (int i = 0; i < kDrainReads && !s.Stopped(); ++i) {  // what happened before is not the operator's change
        if (ReadEventsNow(s, span, fault).empty() || fault)
            break;
    }
    if (fault)
        return *fault;
    const int nLimitS = s.Abilities().nFieldWaitS;
    s.TellOperator(translate("Conformance", "请使 RTU 的一个遥信输入变位"), nLimitS);
    const std::int64_t tEnd = Clock().MonotonicMs() + std::int64_t{nLimitS} * 1000;
    while (Clock().MonotonicMs() < tEnd && !s.Stopped()) {
        s.Pause(static_cast<int>(std::min<std::int64_t>(kPollMs, tEnd - Clock().MonotonicMs())));
        const std::vector<AnsweredPoint> points = ReadEventsNow(s, span, fault);
        if (fault)
            return *fault;
        const auto change = std::find_if(points.begin(), points.end(),
                                         [](const AnsweredPoint& p) { return p.nGroup == kBinaryEvent; });
        if (change == points.end())
            continue;
        if (change->nIndex >= s.Abilities().nBinaryInputs)
            return span.Judge(lang::Fill(translate("Conformance", "变位事件的点号 %1 不在声明的遥信点 (0 到 %2) 之中"),
                                         change->nIndex, s.Abilities().nBinaryInputs - 1));
        return span.Result(Verdict::PASS,
                           lang::Fill(translate("Conformance", "遥信 %1 的变位事件 (%2.%3)"), change->nIndex,
                                      change->nGroup, change->nVariation));
    }
    return span.Result(Verdict::INCOMPLETE,
                       lang::Fill(translate("Conformance", "%1 秒内没有遥信变位事件"), nLimitS));
}

bool FieldActions(const RtuAbilities& a) { return a.nFieldWaitS > 0 && a.nBinaryInputs > 0; }

}  // namespace

void AddFieldChecks(std::vector<ConformCheck>& checks)
{
    checks.push_back({"field.input-change", QT_TRANSLATE_NOOP("Conformance", "现场遥信变位"),
                      QT_TRANSLATE_NOOP("Conformance", "现场改变的遥信输入以该点的变位事件 (对象 2) 报告"),
                      FieldActions, InputChangeEvent});
}
